/*
 * Converts file paths to the text a page sees, and back. An absolute path that is_utf8 accepts
 * travels as it is. Any other path gets kBytesPrefix and percent escapes, and path_from_page
 * undoes either form.
 */
#include "core/path_handle.hpp"

#include "core/data_file.hpp"

namespace tulima {

namespace {

// Escaped bytes are "%" itself, space, control bytes, and 0x7F and above, so the escaped part is
// printable ASCII.
bool needs_escape(unsigned char b) { return b == '%' || b == ' ' || b < 0x20 || b >= 0x7F; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string path_to_page(const std::filesystem::path& p) {
  const std::string& bytes = p.native();
  if (!bytes.empty() && bytes.front() == '/' && is_utf8(bytes)) return bytes;
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out(kBytesPrefix);
  out.reserve(kBytesPrefix.size() + bytes.size() * 3);
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (needs_escape(b)) {
      out += '%';
      // Byte 0xE9 becomes "%E9": high nibble, then low nibble, in uppercase hex.
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}

std::optional<std::filesystem::path> path_from_page(std::string_view text) {
  std::string bytes;
  if (text.starts_with(kBytesPrefix)) {
    text.remove_prefix(kBytesPrefix.size());
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '%') {
        bytes += text[i];
        continue;
      }
      // A "%" needs two hex digits after it, so "%4" at the end is refused.
      if (i + 2 >= text.size()) return std::nullopt;
      const int hi = hex_value(text[i + 1]), lo = hex_value(text[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      bytes += static_cast<char>(hi * 16 + lo);
      i += 2;
    }
    // An empty decoded path is refused.
    if (bytes.empty()) return std::nullopt;
  } else {
    if (text.empty() || text.front() != '/' || !is_utf8(text)) return std::nullopt;
    bytes = text;
  }
  if (bytes.find('\0') != std::string::npos) return std::nullopt;  // the system would cut the name there
  return std::filesystem::path(std::move(bytes));
}

}  // namespace tulima
