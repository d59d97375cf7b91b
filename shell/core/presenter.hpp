// The slideshow's presenter window: on a second monitor when there is one, paired with the
// editor window that runs the show, the two pages talking through "presenter" events.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/context.hpp"
#include "platform/platform.hpp"

namespace tulima {

inline constexpr const char* kPresenterEvent = "presenter";

// "presenter-" followed by an editor window's label.
bool is_presenter_label(std::string_view label);

// The window a page talks to: the presenter window of an editor window and back; nullopt
// for any other window.
std::optional<std::string> presenter_partner(const std::string& label);

// Where the presenter view goes: a monitor other than the one holding `at` (the show window's
// outer position, logical px; unknown = the show is taken to be on the primary monitor).
// nullopt when there is only one monitor.
std::optional<MonitorArea> presenter_monitor(const std::vector<MonitorArea>& monitors,
                                             std::optional<std::pair<double, double>> at);

// The presenter window of `label` lost: its show window is told, so it shows the view itself.
void on_presenter_destroyed(ShellContext& ctx, const std::string& label);

}  // namespace tulima
