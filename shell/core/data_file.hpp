// The data folder and the shell's own files in it: making it private, reading files back,
// checking that a text is one JSON value.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace tulima {

// Creates the data folder (missing parents too) and makes it private to the user: the
// folder and its sub-folders 0700, the shell's files 0600, including files an older build
// left readable by others. Symbolic links are left alone (changing one would change its
// target). WebKit's own folder "webview" is closed, not walked: nothing in it is reachable
// through a 0700 folder.
Status prepare_data_folder(const std::filesystem::path& folder);

// The whole file as raw bytes; nullopt when it is missing, not a regular file or unreadable.
std::optional<std::string> read_data_file(const std::filesystem::path& path);

// Strict UTF-8: no overlong forms, surrogates or code points past U+10FFFF.
bool is_utf8(std::string_view bytes);

// True when text is exactly one well-formed JSON value (any kind) in UTF-8, with only JSON
// whitespace around it, as the page's JSON.parse takes it (json_text::valid).
bool is_json_text(std::string_view text);

}  // namespace tulima
