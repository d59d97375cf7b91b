/*
 * The file layer behind the file commands. It provides the extension lists for the open dialog,
 * decodes a request body into bytes, checks and decodes headers and names, reads a user file
 * whole, and implements GrantStore, the list of paths that save_to may target. GrantStore keeps
 * its keys oldest first under mu_. It loads them from grants.json when constructed and rewrites
 * the whole file atomically after each change.
 */
#include "core/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <limits>
#include <sstream>

#include "core/encoding.hpp"
#include "core/path_handle.hpp"
#include "core/write_atomic.hpp"

namespace tulima {

namespace fs = std::filesystem;
using namespace file_errors;

const std::vector<std::string>& open_extensions(std::string_view kind) {
  static const std::vector<std::string> kDoc{"docx", "doc", "html", "htm", "txt", "md"};
  static const std::vector<std::string> kSheet{"xlsx", "xls", "xlsm", "ods", "csv"};
  static const std::vector<std::string> kDeck{"pptx"};
  static const std::vector<std::string> kAll{"docx", "doc", "html", "htm", "txt", "md", "xlsx",
                                             "xls",  "xlsm", "ods", "csv", "pptx", "json"};
  if (kind == "doc") return kDoc;
  if (kind == "sheet") return kSheet;
  if (kind == "deck") return kDeck;
  // Any kind other than doc, sheet or deck, including an empty one, gets the full list.
  return kAll;
}

// ---------- body ----------

namespace {

std::optional<std::uint8_t> as_byte(const Json& v) {
  // A JSON number may be stored as unsigned or signed, and both are accepted within 0..255.
  // Fractions and non-numbers are not bytes.
  if (v.is_number_unsigned()) {
    const auto n = v.get<std::uint64_t>();
    if (n <= 255) return static_cast<std::uint8_t>(n);
  } else if (v.is_number_integer()) {
    const auto n = v.get<std::int64_t>();
    if (n >= 0 && n <= 255) return static_cast<std::uint8_t>(n);
  }
  return std::nullopt;
}

// A decimal index with an optional leading "+"; nullopt for anything else or overflow.
std::optional<std::size_t> as_index(std::string_view key) {
  if (!key.empty() && key.front() == '+') key.remove_prefix(1);
  if (key.empty()) return std::nullopt;
  std::size_t n = 0;
  for (char c : key) {
    if (c < '0' || c > '9') return std::nullopt;
    const std::size_t d = static_cast<std::size_t>(c - '0');
    // The check runs before multiplying, so n*10+d cannot wrap, and a key too large for size_t is
    // refused.
    if (n > (std::numeric_limits<std::size_t>::max() - d) / 10) return std::nullopt;
    n = n * 10 + d;
  }
  return n;
}

}  // namespace

Result<Bytes> decode_file_body(const Json& body) {
  // An empty object is what a Blob or a missing body became in JSON: never an empty file.
  if (body.is_object() && body.empty()) return Error{kBodyMissing};
  // The array form is a plain list of byte values: [80,75,3,4] gives four bytes.
  if (body.is_array()) {
    Bytes out;
    out.reserve(body.size());
    for (const auto& e : body) {
      const auto b = as_byte(e);
      if (!b) return Error{kBodyInvalid};
      out.push_back(*b);
    }
    return out;
  }
  if (body.is_object()) {
    // The object form holds index keys. The byte count is the number of keys, and each key must be
    // an index below it: {"0":80,"1":75} gives two bytes.
    Bytes out(body.size(), 0);
    for (const auto& [key, value] : body.items()) {
      const auto index = as_index(key);
      const auto b = as_byte(value);
      if (!index || *index >= out.size() || !b) return Error{kBodyInvalid};
      out[*index] = *b;
    }
    return out;
  }
  // Strings, numbers, booleans and null count as no body.
  return Error{kBodyMissing};
}

Result<Bytes> decode_file_body(const Request& req) {
  // Raw bytes take precedence over a JSON body when both are present.
  if (req.body) return *req.body;
  if (req.body_json) return decode_file_body(*req.body_json);
  return Error{kBodyMissing};
}

// ---------- headers and names ----------

std::optional<std::string> decode_header_value(std::string_view raw) {
  for (char c : raw) {
    const auto b = static_cast<unsigned char>(c);
    // Only tab and printable ASCII may appear before decoding. Any other byte rejects the whole
    // header instead of reaching percent_decode.
    if (b != '\t' && (b < 0x20 || b > 0x7E)) return std::nullopt;
  }
  return percent_decode(raw);
}

std::optional<std::string> decode_header(const Request& req, const std::string& name) {
  const auto it = req.headers.find(name);
  if (it == req.headers.end()) return std::nullopt;
  return decode_header_value(it->second);
}

std::string clean_file_name(std::string_view name) {
  // Listed characters are dropped, not replaced, so "a/b:c" becomes "abc".
  static constexpr std::string_view kBad = "\\/:*?\"<>|";
  std::string out;
  out.reserve(name.size());
  for (char c : name)
    if (kBad.find(c) == std::string_view::npos) out.push_back(c);
  return out;
}

std::optional<std::string> name_extension(std::string_view name) {
  const auto dot = name.rfind('.');
  // A leading dot is not an extension, so ".bashrc" has none, while "a." gives an empty one.
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return std::string(name.substr(dot + 1));
}

bool save_to_path_valid(const fs::path& p) {
  if (!p.is_absolute()) return false;
  std::string ext = p.extension().native();  // ".DOCX", or "" without one
  // extension() includes the dot, so fewer than two characters means there is no extension to
  // test.
  if (ext.size() < 2) return false;
  ext.erase(0, 1);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  // Only these three formats may be written through save_to. For example, "/home/u/Laporan.DOCX"
  // passes after lower-casing.
  return ext == "docx" || ext == "xlsx" || ext == "pptx";
}

Result<Bytes> read_whole_file(const fs::path& p) {
  const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Error{os_error_text(errno)};
  // Read straight into the result, sized from fstat; grow if the file grows meanwhile.
  struct stat st {};
  std::size_t cap = 1 << 16;
  // One byte over the size lets the final read return 0 without first doubling the buffer. Without
  // a usable size, the buffer starts at 64 KiB.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) cap = static_cast<std::size_t>(st.st_size) + 1;
  Bytes out(cap);
  std::size_t len = 0;
  for (;;) {
    // Doubling keeps the number of reallocations low when the file is larger than fstat reported.
    if (len == out.size()) out.resize(out.size() * 2);
    const ssize_t n = ::read(fd, out.data() + len, out.size() - len);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      return Error{os_error_text(err)};
    }
    if (n == 0) break;
    len += static_cast<std::size_t>(n);
  }
  ::close(fd);
  out.resize(len);
  return out;
}

// ---------- write grants ----------

GrantStore::GrantStore(fs::path file, std::size_t max_entries) : file_(std::move(file)), max_(max_entries) {
  std::ifstream in(file_, std::ios::binary);
  if (!in) return;
  // Parsing runs without exceptions, so a damaged file yields a non-array value and the store
  // starts empty instead of failing.
  const Json doc = Json::parse(in, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_array()) return;
  for (const auto& e : doc)
    if (e.is_string()) keys_.push_back(e.get<std::string>());
  // Only the newest max_ entries, at the back, are kept.
  if (keys_.size() > max_) keys_.erase(keys_.begin(), keys_.end() - static_cast<std::ptrdiff_t>(max_));
}

std::shared_ptr<GrantStore> GrantStore::in_folder(const fs::path& data_folder) {
  return std::make_shared<GrantStore>(data_folder / "grants.json");
}

// The page's form of a path is UTF-8 (the file is JSON) and maps back to exact bytes, so
// comparing it compares the paths themselves.
std::string GrantStore::key_of(const fs::path& p) { return path_to_page(path_key(p)); }

Status GrantStore::add(const fs::path& p) {
  const std::string key = key_of(p);
  std::lock_guard<std::mutex> lock(mu_);
  const auto it = std::find(keys_.begin(), keys_.end(), key);
  if (it != keys_.end()) {
    // Re-adding the newest key skips the write. An older key moves to the back, so eviction
    // removes the least recently added.
    if (it + 1 == keys_.end()) return {};  // already the newest: nothing to write
    keys_.erase(it);
  }
  keys_.push_back(key);
  // At most one key can be over the limit here, so removing the front restores the size to max_.
  if (keys_.size() > max_) keys_.erase(keys_.begin());
  // Saved while mu_ is still held, so concurrent adds reach the file in the same order as the
  // list.
  return save_locked();
}

bool GrantStore::allows(const fs::path& p) const {
  const std::string key = key_of(p);
  std::lock_guard<std::mutex> lock(mu_);
  return std::find(keys_.begin(), keys_.end(), key) != keys_.end();
}

std::size_t GrantStore::size() const {
  std::lock_guard<std::mutex> lock(mu_);
  return keys_.size();
}

void GrantStore::flush() const { std::lock_guard<std::mutex> lock(mu_); }

void setup_file_mediation(ShellContext& ctx) {
  // Open and save dialogs start in the documents folder until a file is opened or saved.
  ctx.last_folder.set(ctx.platform.documents_folder());
  ctx.write_grants = GrantStore::in_folder(ctx.data_folder);
}

Status GrantStore::save_locked() const {
  const Json doc = keys_;
  // The error handler replaces invalid UTF-8 during dump rather than throwing, and write_atomic
  // replaces the file as a whole.
  return write_atomic(file_, doc.dump(1, ' ', false, Json::error_handler_t::replace));
}

}  // namespace tulima
