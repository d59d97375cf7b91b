// How much one request from a page may carry. The bridge stops reading a body past its
// command's limit, so nothing bigger is ever held in memory; a text argument past its own
// limit is refused before the command runs. Both answer kTooLarge.
#pragma once

#include <cstddef>

namespace tulima::limits {

inline constexpr const char* kTooLarge = "Data terlalu besar";

inline constexpr std::size_t kMiB = std::size_t{1} << 20;

// Any JSON request without a limit of its own.
inline constexpr std::size_t kRequest = kMiB;
// The work state (`data` of state_save and state_backup): room for documents with pictures.
inline constexpr std::size_t kState = 512 * kMiB;
// The page's settings (`data` of settings_save).
inline constexpr std::size_t kSettings = kMiB;
// A file's bytes (save_file, save_to) as a raw body.
inline constexpr std::size_t kFileBody = 1024 * kMiB;
// The same as a JSON array or index object, which takes up to four text bytes per byte
// and a tree node per byte once parsed (the page itself sends raw bytes).
inline constexpr std::size_t kFileJson = 16 * kMiB;
// One note (`note` of note_put). The store refuses a note past 8 MiB as compact JSON with
// its own text; the page's text of the same note may be escaped a little differently.
inline constexpr std::size_t kNote = 8 * kMiB + kRequest;
// The notes settings (`cfg` of notes_cfg): thirty templates of up to 400 000 characters.
inline constexpr std::size_t kNotesCfg = 32 * kMiB;
// Nesting of a JSON request. Arguments are flat records; the tree parser and everything
// that walks its result recurse, so the nesting is bounded before parsing.
inline constexpr std::size_t kDepth = 64;
// A JSON text argument travels inside the request as a JSON string: escaping at most
// doubles valid JSON text (every quote and backslash), plus the rest of the request.
constexpr std::size_t escaped(std::size_t text) { return 2 * text + kRequest; }

}  // namespace tulima::limits
