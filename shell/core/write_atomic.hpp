// Whole-file replacement that never leaves a half-written target behind.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string_view>

#include "core/result.hpp"

namespace tulima {

// Where the file lives decides how it is replaced.
enum class Target {
  // A file of the data folder, which only the shell writes. The temporary is the target
  // with its extension replaced by "tmp" (state.json → state.tmp): an interrupted write
  // leaves it, the next reuses it. The file is private to the user (0600, new folders 0700).
  DataFile,
  // A user's file. The temporary is a fresh hidden name in the same folder, created
  // exclusively and never through a link, removed again on failure ("Laporan.tmp" may be
  // someone's file). A symbolic link is followed to its final target, which is replaced,
  // so the link stays a link. An existing file keeps its permission bits.
  UserFile,
};

// Writes bytes to path atomically: parent folders are created, the temporary is written
// and flushed, renamed over the target, then the folder is flushed. The error is the
// operating system's description.
Status write_atomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                    Target target = Target::DataFile);
Status write_atomic(const std::filesystem::path& path, std::string_view text, Target target = Target::DataFile);

// The file a write to `path` replaces: symbolic links followed to their final target (a
// relative one from the link's folder), or `path` itself when it is no link or missing.
Result<std::filesystem::path> final_target(const std::filesystem::path& path);

// Creates the folder and its missing parents with `mode`.
Status create_folders(const std::filesystem::path& folder, mode_t mode);

// The system calls write_atomic makes. Tests replace them to inject failures.
struct IoHooks {
  std::function<int(const char* path, int flags, mode_t mode)> open;
  std::function<ssize_t(int fd, const void* buf, size_t n)> write;
  std::function<int(int fd)> fsync;
  std::function<int(const char* from, const char* to)> rename;
};
IoHooks& io_hooks();  // process-wide; starts as the real calls

// Installs hooks for one scope and restores the previous ones after (tests only).
class ScopedIoHooks {
 public:
  explicit ScopedIoHooks(IoHooks hooks) : saved_(io_hooks()) { io_hooks() = std::move(hooks); }
  ~ScopedIoHooks() { io_hooks() = std::move(saved_); }
  ScopedIoHooks(const ScopedIoHooks&) = delete;
  ScopedIoHooks& operator=(const ScopedIoHooks&) = delete;

 private:
  IoHooks saved_;
};

// The operating system's text for an errno value.
std::string os_error_text(int err);

}  // namespace tulima
