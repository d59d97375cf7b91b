/*
 * Checks for a newer shell package and installs one. check_shell fetches the manifest over HTTPS,
 * parse_shell_manifest takes this build's platform entry with its URL and base64 signature, and an
 * offer exists only when the manifest version is greater than the running one. shell_offer turns
 * that into page JSON, or null when there is nothing. shell_update_install checks again,
 * downloads, verifies the bytes with minisign against the configured installer key, writes the
 * package under "updates", hands it to the platform installer and then removes the file.
 */
#include "core/shell_update.hpp"

#include <system_error>

#include "core/minisign.hpp"
#include "core/semver.hpp"
#include "core/updates.hpp"
#include "core/write_atomic.hpp"

namespace tulima {
namespace fs = std::filesystem;
using Json = nlohmann::json;

std::string_view shell_platform_key() {
#if defined(__x86_64__)
  return "linux-x86_64";
#elif defined(__aarch64__)
  return "linux-aarch64";
#elif defined(__i386__)
  return "linux-i686";
#else
  return "linux-other";
#endif
}

Result<ShellManifest> parse_shell_manifest(std::string_view text, std::string_view platform_key) {
  // Parsing without exceptions gives a discarded value for malformed text.
  Json v = Json::parse(text, nullptr, false);
  if (v.is_discarded() || !v.is_object()) return Error{kManifestUnknown};
  ShellManifest m;
  auto version = v.find("version");
  if (version == v.end() || !version->is_string() || !parse_version(version->get<std::string>()))
    return Error{kManifestUnknown};
  m.version = version->get<std::string>();
  // "notes" and "critical" are optional; a wrong type leaves the defaults.
  if (auto notes = v.find("notes"); notes != v.end() && notes->is_string()) m.notes = notes->get<std::string>();
  if (auto critical = v.find("critical"); critical != v.end() && critical->is_boolean())
    m.critical = critical->get<bool>();
  auto platforms = v.find("platforms");
  if (platforms == v.end() || !platforms->is_object()) return Error{kManifestUnknown};
  auto entry = platforms->find(std::string(platform_key));
  // A manifest lacking this platform gets its own error, distinct from a malformed one.
  if (entry == platforms->end()) return Error{kNoPlatformEntry};
  if (!entry->is_object()) return Error{kManifestUnknown};
  auto url = entry->find("url");
  auto sig = entry->find("signature");
  if (url == entry->end() || !url->is_string() || sig == entry->end() || !sig->is_string())
    return Error{kManifestUnknown};
  m.url = url->get<std::string>();
  if (!is_https_url(m.url)) return Error{kManifestUnknown};
  auto text_sig = base64_decode(sig->get<std::string>());
  if (!text_sig) return Error{kBadSignature};
  m.signature = std::move(*text_sig);
  return m;
}

Result<std::optional<ShellManifest>> check_shell(ShellContext& ctx, bool beta) {
  // A build without the installer key could verify no package: it does not even ask.
  if (ctx.config.installer_key.empty()) return std::optional<ShellManifest>();
  const std::string url = shell_manifest_url(ctx.config.update_origin, beta);
  if (!is_https_url(url)) return Error{kBadAddress};
  auto got = http_get(ctx, url, kManifestMax);
  if (!got) return Error{got.error()};
  const HttpReply& r = got.value();
  // Any status outside 200–299 is reported with its number.
  if (r.status < 200 || r.status > 299) return Error{kServerAnswered + std::to_string(r.status)};
  if (r.body_failed || r.too_large) return Error{kManifestUnknown};
  auto m = parse_shell_manifest(r.body, shell_platform_key());
  if (!m) return Error{m.error()};
  // A version that is not greater than the running shell's means no offer, not an error.
  if (!version_greater(m.value().version, ctx.config.shell_version)) return std::optional<ShellManifest>();
  return std::optional<ShellManifest>(std::move(m).value());
}

Result<Json> shell_offer(ShellContext& ctx, bool beta) {
  auto got = check_shell(ctx, beta);
  if (!got) return Error{got.error()};
  if (!got.value()) return Json();
  const ShellManifest& m = *got.value();
  return Json{{"version", m.version}, {"notes", m.notes}, {"critical", m.critical}};
}

Status shell_update_install(ShellContext& ctx, bool beta) {
  // The check is repeated, so installation acts on the manifest fetched now.
  auto got = check_shell(ctx, beta);
  if (!got) return Error{got.error()};
  if (!got.value()) return Error{kNoShellUpdate};
  const ShellManifest& m = *got.value();

  auto fetched = http_get(ctx, m.url, kInstallerMax);
  if (!fetched) return Error{fetched.error()};
  const HttpReply& r = fetched.value();
  if (r.status < 200 || r.status > 299) return Error{kDownloadFailed + std::to_string(r.status) + ")"};
  if (r.too_large) return Error{kTooBig};
  if (r.body_failed) return Error{kNoConnection};

  auto key = parse_minisign_key(ctx.config.installer_key);
  // A key that fails to parse is reported the same way as a bad signature.
  if (!key || !minisign_verify(*key, m.signature, r.body)) return Error{kBadSignature};

  // The verified bytes go to a private folder of ours; the installer reads them from there.
  // The version is a semantic version, so it is safe in a file name.
  const fs::path file = ctx.data_folder / "updates" / ("tulima-" + m.version + ".deb");
  if (Status st = write_atomic(file, r.body); !st.ok()) return Error{kInstallerUnusable + st.error()};
  Status installed = ctx.platform.install_package(file);
  std::error_code ec;
  // A failed removal is ignored; the caller gets the installer's result.
  fs::remove(file, ec);
  return installed;
}

}  // namespace tulima
