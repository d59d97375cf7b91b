#include "core/write_atomic.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>

namespace tulima {

namespace fs = std::filesystem;

IoHooks& io_hooks() {
  static IoHooks hooks{
      [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
      [](int fd, const void* buf, size_t n) { return ::write(fd, buf, n); },
      [](int fd) { return ::fsync(fd); },
      [](const char* from, const char* to) { return ::rename(from, to); },
  };
  return hooks;
}

std::string os_error_text(int err) { return std::system_category().message(err); }

namespace {

Error os_error(int err) { return Error{os_error_text(err)}; }

// A fresh name beside the target: hidden, unlikely to collide, within NAME_MAX.
std::string unique_temp_name(const fs::path& target) {
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  static const char* kHex = "0123456789abcdef";
  std::string base = target.filename().native();
  if (base.size() > 200) base.resize(200);
  std::string name = "." + base + ".";
  std::uint64_t r = rng();
  for (int i = 0; i < 12; ++i, r >>= 4) name.push_back(kHex[r & 15]);
  return name + ".tmp";
}

Status write_all(int fd, std::span<const std::uint8_t> bytes) {
  auto& io = io_hooks();
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = io.write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return os_error(errno);
    }
    if (n == 0) return os_error(EIO);
    done += static_cast<std::size_t>(n);
  }
  return {};
}

// Flushes a folder so a rename inside it survives a power cut. Filesystems that cannot
// flush folders (EINVAL) are not an error.
Status sync_folder(const fs::path& folder) {
  const fs::path dir = folder.empty() ? fs::path(".") : folder;
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return os_error(errno);
  const int rc = io_hooks().fsync(fd);
  const int err = errno;
  ::close(fd);
  if (rc != 0 && err != EINVAL) return os_error(err);
  return {};
}

}  // namespace

Result<fs::path> final_target(const fs::path& path) {
  fs::path p = path;
  for (int hops = 0;; ++hops) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    if (hops == 40) return os_error(ELOOP);  // what the system itself allows
    std::error_code ec;
    fs::path to = fs::read_symlink(p, ec);
    if (ec) return Error{ec.message()};
    p = to.is_absolute() ? to : p.parent_path() / to;
  }
}

Status create_folders(const fs::path& folder, mode_t mode) {
  fs::path p;
  for (const auto& part : folder) {
    p /= part;
    if (p == p.root_path()) continue;
    if (::mkdir(p.c_str(), mode) == 0) continue;
    const int err = errno;
    struct stat st {};
    if (::stat(p.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) continue;  // there already (mkdir may say so with another error)
      return os_error(ENOTDIR);
    }
    return os_error(err);
  }
  return {};
}

Status write_atomic(const fs::path& requested, std::span<const std::uint8_t> bytes, Target target) {
  auto& io = io_hooks();
  const bool data = target == Target::DataFile;
  fs::path path = requested;
  if (!data) {
    auto resolved = final_target(requested);
    if (!resolved) return Error{resolved.error()};
    path = std::move(resolved).value();
  }
  const fs::path parent = path.parent_path();
  if (!parent.empty()) {
    if (Status s = create_folders(parent, data ? 0700 : 0777); !s) return s;
  }

  fs::path tmp = path;
  tmp.replace_extension("tmp");
  bool unique = !data || tmp == path;  // a ".tmp" target cannot be its own temporary
  int fd = -1;
  if (!unique) {
    fd = io.open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return os_error(errno);
  } else {
    for (int attempt = 0; fd < 0; ++attempt) {
      tmp = parent / unique_temp_name(path);
      fd = io.open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, data ? 0600 : 0666);
      if (fd < 0 && (errno != EEXIST || attempt == 16)) return os_error(errno);
    }
  }

  if (data) {
    // Private whatever the umask, and whatever a reused temporary had.
    ::fchmod(fd, 0600);
  } else {
    // A user's file keeps its permission bits (the temporary starts from the umask).
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(fd, st.st_mode & 07777);
  }

  // On failure a unique temporary is removed (it is nobody else's); the sibling one stays,
  // and the next write of the same target truncates and reuses it.
  auto fail = [&](Status s, bool still_open) -> Status {
    if (still_open) ::close(fd);
    if (unique) ::unlink(tmp.c_str());
    return s;
  };
  if (Status s = write_all(fd, bytes); !s) return fail(s, true);
  if (io.fsync(fd) != 0) return fail(os_error(errno), true);
  if (::close(fd) != 0) return fail(os_error(errno), false);
  if (io.rename(tmp.c_str(), path.c_str()) != 0) return fail(os_error(errno), false);
  return sync_folder(parent);
}

Status write_atomic(const fs::path& path, std::string_view text, Target target) {
  return write_atomic(
      path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), target);
}

}  // namespace tulima
