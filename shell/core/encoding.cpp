/*
 * Byte-level text helpers built around one UTF-8 decoder. utf8_sequence validates the sequence at
 * a position and, when it is invalid, reports how many bytes to skip; utf8_length_at and
 * utf8_lossy both rely on it. percent_decode, first_chars, file_name_text and path_key work on raw
 * bytes or path components.
 */
#include "core/encoding.hpp"

#include <cstdint>

namespace tulima {

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the valid UTF-8 sequence at s[i], or 0 with `bad` = bytes of its maximal
// invalid prefix (at least 1).
std::size_t utf8_sequence(std::string_view s, std::size_t i, std::size_t& bad) {
  const auto b0 = static_cast<std::uint8_t>(s[i]);
  // bad starts at 1, so a stray continuation byte or an unusable lead byte is replaced as a single
  // byte.
  bad = 1;
  if (b0 < 0x80) return 1;
  std::size_t len;
  // Only the second byte has a narrowed range, and that is what rules out overlongs (E0, F0),
  // surrogates (ED) and code points past U+10FFFF (F4).
  std::uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  for (std::size_t k = 1; k < len; ++k) {
    // A sequence cut off by the end of the text is invalid, with bad covering the bytes that did
    // match. For example, E2 82 at the end gives one replacement for both bytes.
    if (i + k >= s.size()) return 0;
    const auto b = static_cast<std::uint8_t>(s[i + k]);
    const bool ok = k == 1 ? (b >= lo && b <= hi) : (b >= 0x80 && b <= 0xBF);
    if (!ok) return 0;
    bad = k + 1;
  }
  return len;
}

}  // namespace

std::size_t utf8_length_at(std::string_view s, std::size_t i) {
  std::size_t bad;
  return utf8_sequence(s, i, bad);
}

std::string percent_decode(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '%' && i + 2 < in.size()) {
      const int h = hex_value(in[i + 1]), l = hex_value(in[i + 2]);
      if (h >= 0 && l >= 0) {
        // For example, "%2F" becomes "/", while "%zz" fails the hex test and is copied as three
        // literal bytes.
        out.push_back(static_cast<char>(h * 16 + l));
        i += 2;
        continue;
      }
    }
    out.push_back(in[i]);
  }
  return out;
}

std::string utf8_lossy(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t bad;
    const std::size_t len = utf8_sequence(s, i, bad);
    if (len) {
      out.append(s.substr(i, len));
      i += len;
    } else {
      out.append(kReplacement);
      i += bad;
    }
  }
  return out;
}

std::string first_chars(std::string_view s, std::size_t n) {
  std::size_t i = 0;
  for (std::size_t count = 0; i < s.size() && count < n; ++count) {
    ++i;
    while (i < s.size() && (static_cast<std::uint8_t>(s[i]) & 0xC0) == 0x80) ++i;
  }
  return std::string(s.substr(0, i));
}

std::string file_name_text(const std::filesystem::path& p) { return utf8_lossy(p.filename().native()); }

std::string path_key(const std::filesystem::path& p) {
  std::string key;
  for (const auto& part : p) {
    const std::string& s = part.native();
    // For example, "/a/b/" iterates as "/", "a", "b", "" and gives "/a/b/", while "/a//b" gives
    // "/a/b".
    if (s.empty()) {  // the empty element after a trailing separator
      key.push_back('/');
      continue;
    }
    if (!key.empty() && key.back() != '/') key.push_back('/');
    key += s;
  }
  return key;
}

}  // namespace tulima
