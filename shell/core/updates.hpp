// Content updates: the channel's manifest on the update server, the rules that decide
// whether this device is offered the bundle, and the download that verifies it (size,
// SHA-256, Ed25519, the version written inside it) before the bundle store installs it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/context.hpp"
#include "core/result.hpp"

namespace tulima {

inline constexpr const char* kNoConnection = "Tidak bisa terhubung ke server. Periksa koneksi internet Anda.";
inline constexpr const char* kServerAnswered = "Server pembaruan menjawab ";
inline constexpr const char* kManifestUnknown = "Manifest pembaruan tidak dikenal";
inline constexpr const char* kVersionChanged = "Versi pembaruan sudah berganti, coba periksa lagi";
inline constexpr const char* kDownloadFailed = "Unduhan gagal (";
inline constexpr const char* kTooBig = "Berkas pembaruan terlalu besar";
inline constexpr const char* kDigestMismatch = "Berkas pembaruan rusak saat diunduh";
inline constexpr const char* kBadSignature = "Tanda tangan pembaruan tidak sah";
inline constexpr const char* kNotAPage = "Isi pembaruan tidak dikenal";
inline constexpr const char* kInnerVersion = "Versi di dalam berkas pembaruan tidak cocok dengan manifest";
inline constexpr const char* kBadAddress = "Alamat pembaruan tidak valid";

// A bundle is one HTML page; more than this is refused whether or not the server declares it.
inline constexpr std::uint64_t kBundleMax = 64ull << 20;
// A manifest is a few hundred bytes.
inline constexpr std::uint64_t kManifestMax = 1ull << 20;

// The page writes its own version into its head with exactly this element; the shell reads
// it after the signature verified, so a signed old bundle cannot pass for a newer version.
inline constexpr std::string_view kVersionMeta = "<meta name=\"tulima-version\" content=\"";

std::string channel_of(bool beta);
// origin + "/update/content-" + channel + ".json" ("/update/shell-" for the shell).
std::string content_manifest_url(const std::string& origin, bool beta);
std::string shell_manifest_url(const std::string& origin, bool beta);
// "https://" (any letter case) followed by a host.
bool is_https_url(std::string_view url);

struct ContentManifest {
  std::string version;
  std::string url;
  std::string sha256;
  std::string sig;
  std::uint64_t size = 0;
  std::string notes;
  std::optional<std::string> min_shell;
  bool critical = false;
  std::uint32_t rollout = 100;
};

// nullopt when a required member is missing, a member has the wrong type, or the address
// of the bundle is not https.
std::optional<ContentManifest> parse_content_manifest(std::string_view text);

// 0–99: SHA-256 of primary id + "|" + version, the first 8 hex digits modulo 100.
std::uint32_t rollout_bucket(std::string_view primary_id, std::string_view version);

// The version a bundle names in its head, if any.
std::optional<std::string> bundle_inner_version(std::string_view html);

// One GET with the shell's user agent. kNoConnection when nothing came back.
Result<HttpReply> http_get(ShellContext& ctx, const std::string& url, std::uint64_t max_body);

// The channel's manifest, or the text of why it could not be had.
Result<ContentManifest> fetch_content_manifest(ShellContext& ctx, bool beta);

// The content offer {version, notes, size, critical}, null when there is none; an error
// when the manifest could not be had.
Result<nlohmann::json> content_offer(ShellContext& ctx, bool beta);

// update_check: both halves in one call. Which half failed is said in content_error and
// shell_error; the call fails (with the content text) only when both did.
Result<nlohmann::json> update_check(ShellContext& ctx, bool beta);

// update_download: fetch, verify, install. Nothing is installed on any failure.
Status update_download(ShellContext& ctx, const std::string& version, bool beta);

}  // namespace tulima
