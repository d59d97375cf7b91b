// Starting with the computer: the per-user XDG autostart entry that launches the program in
// the background ("--hidden").
#pragma once

#include <filesystem>
#include <string>

#include "core/context.hpp"
#include "core/result.hpp"

namespace tulima {

// The entry's text for the program at `program`; an error when the path cannot be written
// into an entry (a line break in it).
Result<std::string> autostart_entry_text(const std::filesystem::path& program, const std::string& icon);

// Whether the entry is there.
bool autostart_registered(ShellContext& ctx);
// Writes or removes the entry; the error text of the failure.
Status set_autostart(ShellContext& ctx, bool on);

}  // namespace tulima
