// Sticky-note windows: a small frameless window per note stuck on the desktop, placed where
// it was last (when a monitor still shows that place), its geometry kept in the note's `st`,
// and opened again at the next start when it was open at the end.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/context.hpp"
#include "core/result.hpp"
#include "platform/platform.hpp"

namespace tulima {

inline constexpr const char* kStickyPrefix = "sticky-";
inline constexpr const char* kNoteMissing = "Catatan tidak ditemukan";

// "sticky-" followed by a note id.
bool is_sticky_window(std::string_view label);
// The sticky windows open now, in label order.
std::vector<std::string> sticky_windows(Platform& platform);

// The inner size a note's window opens with: `st.w` (280 when missing) within 180–1200 and
// `st.h` (300 when missing) within 140–1200.
std::pair<int, int> sticky_size(const nlohmann::json& st);

// A monitor takes a stored top-left corner when the window would still be reachable there:
// up to 100 px past its left edge and 20 px above it, and at least 60 px inside its right and
// bottom edges.
bool monitor_accepts(const MonitorArea& m, double x, double y);

// Where the window goes: the stored corner when some monitor accepts it, else the cascade on
// the primary monitor for the `open_count`-th window. nullopt: no monitor could be read and
// nothing was stored, so the system places it.
std::optional<std::pair<double, double>> sticky_position(const nlohmann::json& st, const std::vector<MonitorArea>& monitors,
                                                         int width, std::size_t open_count);

// Opens the sticky window of note `id` (or brings it forward when it is open), recording
// `st.open` and telling every page. Errors: kNoteInvalid, kNoteMissing, the platform's text.
Status open_sticky(ShellContext& ctx, const std::string& id);

// At start: every note outside the trash whose window was open gets it back.
void reopen_stickies(ShellContext& ctx);

// The tray's "new sticky note": a blank yellow note in its own sticky window.
void new_sticky_note(ShellContext& ctx);

// Moved, resized and destroyed sticky windows (any other event or label is ignored).
void on_sticky_window_event(ShellContext& ctx, const WindowEvent& e);

}  // namespace tulima
