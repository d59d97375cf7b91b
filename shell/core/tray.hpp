// The tray icon and its menu, and the rule that keeps the program running in the background
// when the last office window closes while a reminder is still to come.
#pragma once

#include <string>
#include <vector>

#include "core/context.hpp"
#include "platform/platform.hpp"

namespace tulima {

// The menu in the notes language ("en", "ms", else Indonesian).
std::vector<TrayItem> tray_menu(const std::string& lang);

// Creates the tray at start (a desktop without one is fine) in the stored language.
void start_tray(ShellContext& ctx);
// The tray, then the sticky windows that were open at the last end. With an office window on
// screen both wait a moment: neither is needed to see it, and both would compete with its page
// for the main loop while it loads. A hidden start has nothing to wait for.
void start_background(ShellContext& ctx);
// The labels follow the notes language (notes_cfg).
void relabel_tray(ShellContext& ctx);

// A tray menu item was chosen ("open", "notes", "sticky", "quit").
void on_tray_item(ShellContext& ctx, const std::string& id);

// keep_running for the window `label`: hide it instead of closing? Only when a tray icon is
// really shown, so a hidden window can always be reached again. The first time it says so
// in a notification.
bool keep_running(ShellContext& ctx, const std::string& label);

}  // namespace tulima
