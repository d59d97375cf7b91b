/*
 * Checks the update channel's content manifest and installs the bundle it points to. The manifest
 * is fetched over https with a size cap and parsed strictly. content_offer then decides whether
 * this device is offered the bundle; it reads ctx.config, ctx.bundles and ctx.device_ids.
 * update_check pairs that offer with shell_offer in one answer. update_download fetches the
 * manifest again and insists on the same version. It then checks the bundle's digest, its Ed25519
 * signature (libsodium) and its inner version before handing it to the bundle store.
 */
#include "core/updates.hpp"

#include <sodium.h>

#include <algorithm>
#include <limits>

#include "core/bundles.hpp"
#include "core/minisign.hpp"
#include "core/semver.hpp"
#include "core/shell_update.hpp"

namespace tulima {
namespace {

using Json = nlohmann::json;

// ASCII letters only; every other byte passes through unchanged.
std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool is_2xx(long status) { return status >= 200 && status <= 299; }

// Optional members: absent is fine, present must be of the type.
template <class F>
bool optional_member(const Json& obj, const char* name, F&& take) {
  // take runs only when the member is present, and its false rejects the whole manifest. So a
  // present null is refused unless take accepts it, as min_shell does.
  auto it = obj.find(name);
  return it == obj.end() || take(*it);
}

// An empty string is accepted; a missing member and a non-string one both fail.
bool required_text(const Json& obj, const char* name, std::string& out) {
  auto it = obj.find(name);
  if (it == obj.end() || !it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

}  // namespace

std::string channel_of(bool beta) { return beta ? "beta" : "stable"; }

std::string content_manifest_url(const std::string& origin, bool beta) {
  return origin + "/update/content-" + channel_of(beta) + ".json";
}

std::string shell_manifest_url(const std::string& origin, bool beta) {
  return origin + "/update/shell-" + channel_of(beta) + ".json";
}

bool is_https_url(std::string_view url) {
  constexpr std::string_view scheme = "https://";
  if (url.size() <= scheme.size()) return false;
  if (lower(std::string(url.substr(0, scheme.size()))) != scheme) return false;
  const char host = url[scheme.size()];
  if (host == '/' || host == '?' || host == '#') return false;
  // No blanks or control characters anywhere: they have no place in an address.
  return std::none_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; });
}

std::optional<ContentManifest> parse_content_manifest(std::string_view text) {
  // allow_exceptions is false, so malformed JSON yields a discarded value instead of throwing.
  Json v = Json::parse(text, nullptr, false);
  if (v.is_discarded() || !v.is_object()) return std::nullopt;
  ContentManifest m;
  if (!required_text(v, "version", m.version) || !required_text(v, "url", m.url) ||
      !required_text(v, "sha256", m.sha256) || !required_text(v, "sig", m.sig))
    return std::nullopt;
  if (!is_https_url(m.url)) return std::nullopt;
  const bool ok =
      optional_member(v, "size", [&](const Json& x) {
        // A negative or fractional size fails this test and rejects the manifest.
        if (!x.is_number_unsigned()) return false;
        m.size = x.get<std::uint64_t>();
        return true;
      }) &&
      optional_member(v, "notes", [&](const Json& x) {
        if (!x.is_string()) return false;
        m.notes = x.get<std::string>();
        return true;
      }) &&
      optional_member(v, "min_shell", [&](const Json& x) {
        if (x.is_null()) return true;
        if (!x.is_string()) return false;
        m.min_shell = x.get<std::string>();
        return true;
      }) &&
      optional_member(v, "critical", [&](const Json& x) {
        if (!x.is_boolean()) return false;
        m.critical = x.get<bool>();
        return true;
      }) &&
      optional_member(v, "rollout", [&](const Json& x) {
        // Values from 101 to 255 are accepted but act like 100, since a bucket is never above 99;
        // 0 offers to no device unless critical.
        if (!x.is_number_integer() || x.get<std::int64_t>() < 0 || x.get<std::int64_t>() > 255) return false;
        m.rollout = static_cast<std::uint32_t>(x.get<std::int64_t>());
        return true;
      });
  if (!ok) return std::nullopt;
  return m;
}

// The bucket is stable for one device and version, so repeated checks give the same answer, and it
// changes with each new version. Every device without an id shares the bucket of the empty id.
std::uint32_t rollout_bucket(std::string_view primary_id, std::string_view version) {
  std::string text(primary_id);
  text += '|';
  text += version;
  const std::string hex = sha256_hex(text);
  return static_cast<std::uint32_t>(std::stoul(hex.substr(0, 8), nullptr, 16) % 100);
}

std::optional<std::string> bundle_inner_version(std::string_view html) {
  // Only the head counts: a page's own text could hold the same characters further on.
  const auto head_end = html.find("</head>");
  // Without "</head>", head_end is npos and the substr spans the whole page.
  const auto at = html.substr(0, head_end).find(kVersionMeta);
  if (at == std::string_view::npos) return std::nullopt;
  const auto from = at + kVersionMeta.size();
  const auto quote = html.find('"', from);
  // The closing quote is searched for from the value's start; a value longer than 256 bytes counts
  // as absent, and no entity is unescaped.
  if (quote == std::string_view::npos || quote - from > 256) return std::nullopt;
  return std::string(html.substr(from, quote - from));
}

Result<HttpReply> http_get(ShellContext& ctx, const std::string& url, std::uint64_t max_body) {
  HttpRequest req{url, "Tulima/" + ctx.config.shell_version, max_body};
  auto reply = ctx.platform.http_get(req);
  // Only a missing reply becomes kNoConnection; status and body flags are left to the caller.
  if (!reply) return Error{kNoConnection};
  return reply;
}

Result<ContentManifest> fetch_content_manifest(ShellContext& ctx, bool beta) {
  const std::string url = content_manifest_url(ctx.config.update_origin, beta);
  if (!is_https_url(url)) return Error{kBadAddress};
  auto got = http_get(ctx, url, kManifestMax);
  if (!got) return Error{got.error()};
  const HttpReply& r = got.value();
  // A 404, for example, gives kServerAnswered followed by "404".
  if (!is_2xx(r.status)) return Error{kServerAnswered + std::to_string(r.status)};
  if (r.body_failed || r.too_large) return Error{kManifestUnknown};
  auto m = parse_content_manifest(r.body);
  if (!m) return Error{kManifestUnknown};
  return std::move(*m);
}

// A null Json means no offer; only a failed fetch is an error. Any version that does not parse
// also means no offer.
Result<Json> content_offer(ShellContext& ctx, bool beta) {
  // A build without the bundle key could verify nothing it downloads: it does not even ask
  // (development and test builds stay off the network).
  if (ctx.config.bundle_key.empty()) return Json();
  auto got = fetch_content_manifest(ctx, beta);
  if (!got) return Error{got.error()};
  const ContentManifest& m = got.value();
  // The installed bundle's version counts when a bundle store exists, else the built-in content
  // version.
  const std::string current = ctx.bundles ? ctx.bundles->info().content_version : ctx.config.content_version;
  if (!parse_version(m.version) || !parse_version(current) || !parse_version(ctx.config.shell_version)) return Json();
  if (!version_greater(m.version, current)) return Json();
  const auto bad = ctx.bundles ? ctx.bundles->bad() : std::vector<std::string>{};
  if (std::find(bad.begin(), bad.end(), m.version) != bad.end()) return Json();
  // A min_shell that does not parse is ignored.
  if (m.min_shell && parse_version(*m.min_shell) && version_greater(*m.min_shell, ctx.config.shell_version))
    return Json();
  const std::string primary = ctx.device_ids.empty() ? std::string() : ctx.device_ids.front();
  // critical skips only the rollout; the version, bad-list and min_shell tests still apply.
  if (!m.critical && rollout_bucket(primary, m.version) >= m.rollout) return Json();
  return Json{{"version", m.version}, {"notes", m.notes}, {"size", m.size}, {"critical", m.critical}};
}

Result<Json> update_check(ShellContext& ctx, bool beta) {
  Json out = {{"content", nullptr}, {"shell", nullptr}, {"content_error", nullptr}, {"shell_error", nullptr}};
  // The shell half runs even when the content half failed, and all four keys are always present.
  auto content = content_offer(ctx, beta);  // the content half runs first
  if (content) out["content"] = content.value();
  else out["content_error"] = content.error();
  auto shell = shell_offer(ctx, beta);
  if (shell) out["shell"] = shell.value();
  else out["shell_error"] = shell.error();
  if (!content && !shell) return Error{content.error()};
  return out;
}

Status update_download(ShellContext& ctx, const std::string& version, bool beta) {
  // Without a key nothing could be verified, so the download is refused outright.
  if (ctx.config.bundle_key.empty()) return Error{kBadSignature};
  auto got = fetch_content_manifest(ctx, beta);
  if (!got) return Error{got.error()};
  const ContentManifest& m = got.value();
  // The page asks for the version it was offered; if the server has moved on since, nothing is
  // downloaded.
  if (m.version != version) return Error{kVersionChanged};

  auto fetched = http_get(ctx, m.url, kBundleMax);
  if (!fetched) return Error{fetched.error()};
  const HttpReply& r = fetched.value();
  // A 503, for example, gives kDownloadFailed + "503" + ")".
  if (!is_2xx(r.status)) return Error{kDownloadFailed + std::to_string(r.status) + ")"};
  // too_large is tested first, so a capped body reports kTooBig rather than a connection failure.
  if (r.too_large) return Error{kTooBig};
  if (r.body_failed) return Error{kNoConnection};
  const std::string& body = r.body;

  // The manifest's digest is lowercased before the comparison, so its letter case does not matter.
  if (sha256_hex(body) != lower(m.sha256)) return Error{kDigestMismatch};

  auto key = base64_decode(ctx.config.bundle_key);
  auto sig = base64_decode(m.sig);
  // A failed decode, a wrong length of key or signature, and a failed verification all give the
  // same kBadSignature.
  if (!key || key->size() != crypto_sign_PUBLICKEYBYTES || !sig || sig->size() != crypto_sign_BYTES ||
      crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(sig->data()),
                                  reinterpret_cast<const unsigned char*>(body.data()), body.size(),
                                  reinterpret_cast<const unsigned char*>(key->data())) != 0)
    return Error{kBadSignature};

  // The page must start with this doctype exactly, letter case included.
  if (body.size() <= 14 || !body.starts_with("<!DOCTYPE html>")) return Error{kNotAPage};
  // The manifest is not signed; the bundle is. Its own word on its version is what counts.
  if (bundle_inner_version(body) != m.version) return Error{kInnerVersion};

  if (!ctx.bundles) return Error{kNotAPage};
  // Reached only after every check passed; the store's own status is returned.
  return ctx.bundles->install(m.version, body);
}

}  // namespace tulima
