// Text helpers at the boundary: percent-decoding, lossy UTF-8, file names as display text.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace tulima {

// Every "%" followed by two hex digits (either case) becomes that byte; anything else,
// including a "%" too close to the end, is copied unchanged. The result is raw bytes.
std::string percent_decode(std::string_view in);

// Length of the well-formed UTF-8 sequence starting at s[i] (no overlongs, surrogates or
// code points past U+10FFFF), or 0 when it is not one.
std::size_t utf8_length_at(std::string_view s, std::size_t i);

// Bytes read as UTF-8; each maximal invalid subsequence becomes U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// The first n characters (code points) of valid UTF-8 text.
std::string first_chars(std::string_view utf8, std::size_t n);

// A path's last component as display text (lossy UTF-8; "" when none). Never a path
// again: the path itself crosses to the page through core/path_handle.hpp.
std::string file_name_text(const std::filesystem::path& p);

// A key for maps of paths: equal for paths that are equal component by component
// ("/a//b" and "/a/b" give the same key).
std::string path_key(const std::filesystem::path& p);

}  // namespace tulima
