// Reading the shell's own data files back and checking that a text is one JSON value.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tulima {

// The whole file as raw bytes; nullopt when it is missing, not a regular file or unreadable.
std::optional<std::string> read_data_file(const std::filesystem::path& path);

// Strict UTF-8: no overlong forms, surrogates or code points past U+10FFFF.
bool is_utf8(std::string_view bytes);

// True when text is exactly one well-formed JSON value (any kind) in UTF-8, with only JSON
// whitespace around it, as the page's JSON.parse takes it (json_text::valid).
bool is_json_text(std::string_view text);

}  // namespace tulima
