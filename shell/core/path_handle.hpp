// Paths as the page holds them. A path crosses to the page as a text that maps back to
// exactly its bytes: never a lossy conversion that could later name another file.
//
// A path that is valid UTF-8 and absolute is handed over as itself (so stored work items
// keep working); any other path as "bytes:" followed by its bytes, where "%", space,
// control characters, DEL and every byte from 0x80 are written "%XX" (upper-case hex).
// No state is kept: the encoding alone is reversible.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tulima {

inline constexpr std::string_view kBytesPrefix = "bytes:";

// The page's text for a path.
std::string path_to_page(const std::filesystem::path& p);

// The exact path of a text path_to_page gave; nullopt for anything else: a "bytes:" form
// with a "%" not followed by two hex digits or that decodes to nothing, a text that is
// neither absolute UTF-8 nor "bytes:", and any path holding a NUL byte.
std::optional<std::filesystem::path> path_from_page(std::string_view text);

}  // namespace tulima
