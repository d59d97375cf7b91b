// Editor windows: labels, opening with cascade, bringing forward, second launch and the
// clean-up when a window goes away.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/context.hpp"
#include "core/result.hpp"
#include "platform/platform.hpp"

namespace tulima {

// "main", or "w" followed by one or more ASCII digits and nothing else.
bool is_editor_label(std::string_view label);

// The build configuration of an editor window ("main" uses visible = !hidden).
WindowSpec editor_window_spec(const std::string& label, bool visible = true);

// The page an editor window starts on: the boot page while a content bundle is active (it asks
// which one to run), else the built-in page itself, which spares the window a navigation.
std::string start_page(ShellContext& ctx);

// Where a new window goes, given the counter value after its increment (n) and an editor
// window's outer position in physical pixels with its scale factor.
std::pair<double, double> cascade_position(std::pair<int, int> outer, double scale, std::uint32_t n);

// Opens "w<counter>" with `files` pending for it. Returns the label or the platform's text.
Result<std::string> open_editor_window(ShellContext& ctx, const std::vector<std::filesystem::path>& files);

// Un-minimise, show, focus; each failure ignored.
void bring_to_front(Platform& platform, const std::string& label);

// Editor windows sorted "main" first, then by label as bytes.
std::vector<std::string> editor_windows(Platform& platform);

// The focused editor window, else the first visible, else the first; nullopt when none.
std::optional<std::string> window_to_bring_forward(Platform& platform);

// Chooses a window (opening a new one when there is no editor window) and brings it
// forward. Returns its label, or the error of opening one.
Result<std::string> bring_some_window_forward(ShellContext& ctx);

// A second launch of the program: its argument list (program path first) and working folder.
void handle_second_launch(ShellContext& ctx, const std::vector<std::string>& argv,
                          const std::optional<std::filesystem::path>& cwd);

// Setup's window steps: the first file goes pending to "main", "main" is created (hidden
// with "--hidden"), every further file opens its own window (failures ignored).
// Returns the error of creating "main".
Status start_windows(ShellContext& ctx, const std::vector<std::string>& argv,
                     const std::optional<std::filesystem::path>& cwd);

// A window was destroyed: drop its claims, pending files and read grants (bound paths stay).
void on_window_destroyed(ShellContext& ctx, const std::string& label);

}  // namespace tulima
