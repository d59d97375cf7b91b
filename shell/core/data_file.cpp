/*
 * Keeps the data folder private and reads the shell's files back. prepare_data_folder creates the
 * folder and tightens the modes of entries up to two levels below it. Modes change only on regular
 * files and folders that lstat reports, so a link is never followed. read_data_file returns a
 * file's bytes through one descriptor, and the two checks test bytes for strict UTF-8 or for a
 * single JSON value.
 */
#include "core/data_file.hpp"

#include "core/encoding.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/json_text.hpp"
#include "core/write_atomic.hpp"

namespace tulima {

namespace {

// Sets the mode of an entry that is a plain file or folder (never through a link).
void set_mode(const std::filesystem::path& p, mode_t file_mode, mode_t folder_mode, bool walk) {
  struct stat st {};
  // A missing entry, or one lstat cannot read, is skipped silently, since set_mode reports
  // nothing.
  if (::lstat(p.c_str(), &st) != 0) return;
  if (S_ISREG(st.st_mode)) {
    if ((st.st_mode & 07777) != file_mode) ::chmod(p.c_str(), file_mode);
    return;
  }
  if (!S_ISDIR(st.st_mode)) return;
  if ((st.st_mode & 07777) != folder_mode) ::chmod(p.c_str(), folder_mode);
  if (!walk) return;
  std::error_code ec;
  // Children are visited with walk off, so the recursion stops one level below p. An iteration
  // error simply ends the loop.
  for (std::filesystem::directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec))
    set_mode(it->path(), file_mode, folder_mode, false);
}

}  // namespace

Status prepare_data_folder(const std::filesystem::path& folder) {
  if (Status s = create_folders(folder, 0700); !s) return s;
  std::error_code ec;
  set_mode(folder, 0600, 0700, false);
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // One level into the shell's own folders ("bundles", "cadangan"); "webview" is WebKit's.
    set_mode(it->path(), 0600, 0700, it->path().filename() != "webview");
  }
  return {};
}

std::optional<std::string> read_data_file(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string out;
  // Sized from fstat, so a regular file is usually read without growing. A file reported as zero
  // bytes starts empty and grows by 64 KiB on the first pass.
  out.resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  for (;;) {
    if (got == out.size()) out.resize(out.size() + 65536);  // the file grew since fstat
    ssize_t n = ::read(fd, out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  out.resize(got);
  return out;
}

bool is_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t len = utf8_length_at(s, i);
    // A zero length means the bytes at i start no valid sequence, so the whole text fails.
    if (len == 0) return false;
    i += len;
  }
  return true;
}

bool is_json_text(std::string_view text) {
  return json_text::valid(text);
}

}  // namespace tulima
