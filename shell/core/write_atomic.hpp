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

enum class TempName {
  // Target with its extension replaced by "tmp" (state.json → state.tmp). For the data
  // folder, which only the shell writes: an interrupted write leaves it, the next reuses it.
  Sibling,
  // A fresh hidden name in the same folder, created exclusively and never through a link,
  // removed again on failure. For user folders, where "Laporan.tmp" may be someone's file.
  Unique,
};

// Writes bytes to path atomically: parent folders are created, the temporary is written
// and flushed, renamed over the target, then the folder is flushed. An existing target
// keeps its permission bits. The error is the operating system's description.
Status write_atomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                    TempName temp = TempName::Sibling);
Status write_atomic(const std::filesystem::path& path, std::string_view text,
                    TempName temp = TempName::Sibling);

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
