// The shell's own updates: the channel's shell manifest names, per platform, an installer
// (a Debian package on Linux) and its minisign signature. The package is verified against
// the build's installer key and handed to the platform's installer, then Tulima restarts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/context.hpp"
#include "core/result.hpp"

namespace tulima {

inline constexpr const char* kNoShellUpdate = "Tidak ada pembaruan aplikasi";
inline constexpr const char* kNoPlatformEntry = "Pembaruan aplikasi belum tersedia untuk sistem ini";
inline constexpr const char* kInstallerUnusable = "Berkas pemasang tidak bisa disiapkan: ";

// An installer package is a few megabytes; the cap keeps a hostile server from filling memory.
inline constexpr std::uint64_t kInstallerMax = 256ull << 20;

// The entry of the platform this shell was built for.
std::string_view shell_platform_key();  // "linux-x86_64", "linux-aarch64", …

struct ShellManifest {
  std::string version;
  std::string notes;
  bool critical = false;  // only the boolean true counts
  std::string url;        // the installer for this platform (https)
  std::string signature;  // the text of its .minisig file
};

// The manifest's shape: {version, notes?, pub_date?, critical?, platforms: {key: {url,
// signature}}} where `signature` is the .minisig file as standard base64. Errors are the
// updater's texts (kManifestUnknown, kNoPlatformEntry).
Result<ShellManifest> parse_shell_manifest(std::string_view text, std::string_view platform_key);

// The self-updater's check: a newer shell (nullopt = none) or the reason it could not tell.
Result<std::optional<ShellManifest>> check_shell(ShellContext& ctx, bool beta);

// The shell half of update_check: {version, notes, critical} or null.
Result<nlohmann::json> shell_offer(ShellContext& ctx, bool beta);

// shell_update_install: download, verify, install through the platform. On success the
// program restarts once the pages have closed (the caller begins the quit).
Status shell_update_install(ShellContext& ctx, bool beta);

}  // namespace tulima
