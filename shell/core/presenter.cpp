// presenter_open, presenter_close, presenter_post.
#include "core/presenter.hpp"

#include "core/command.hpp"
#include "core/limits.hpp"
#include "core/windows.hpp"

namespace tulima {

namespace {

// Prefix joining an editor window's label to its presenter window's label; is_presenter_label,
// presenter_partner and on_presenter_destroyed add or strip it, so each editor has at most one
// presenter label.
constexpr std::string_view kPrefix = "presenter-";

// Half-open test: a point on a monitor's right or bottom edge falls outside it, so two touching
// monitors never both hold it. E.g. left 0, width 1920: x 1919.5 is inside, x 1920 is not.
bool contains(const MonitorArea& m, std::pair<double, double> p) {
  return p.first >= m.left && p.first < m.left + m.width && p.second >= m.top && p.second < m.top + m.height;
}

// Only an editor window may open a presenter. A second call for the same editor raises the
// existing window and answers with its label instead of creating another.
Response presenter_open(ShellContext& ctx, const Call& c) {
  if (!is_editor_label(c.label)) return Response::of(nullptr);
  Platform& p = ctx.platform;
  const std::string label = std::string(kPrefix) + c.label;
  if (p.has_window(label)) {
    bring_to_front(p, label);
    return Response::of(label);
  }
  std::optional<std::pair<double, double>> at;
  // The outer position is divided by the scale factor to compare it with the monitor areas, with a
  // missing or non-positive scale taken as 1. E.g. (3840, 0) at scale 2 becomes (1920, 0).
  if (const auto outer = p.outer_position(c.label)) {
    const auto scale = p.scale_factor(c.label);
    const double s = scale && *scale > 0 ? *scale : 1.0;
    at = std::pair{outer->first / s, outer->second / s};
  }
  const auto monitor = presenter_monitor(p.monitors(), at);
  // With fewer than two monitors the page gets null and no window is made.
  if (!monitor) return Response::of(nullptr);
  WindowSpec spec;
  spec.label = label;
  spec.position = std::pair<double, double>(monitor->left, monitor->top);
  spec.width = monitor->width;
  spec.height = monitor->height;
  spec.maximized = true;
  spec.page = start_page(ctx);
  if (Status s = p.create_window(spec); !s) return Response::fail(s.error());
  return Response::of(label);
}

// Closing answers null in every case, including a label that is not an editor's or an editor with
// no presenter open.
Response presenter_close(ShellContext& ctx, const Call& c) {
  const std::string label = std::string(kPrefix) + c.label;
  if (is_editor_label(c.label) && ctx.platform.has_window(label)) ctx.platform.close_window(label);
  return Response::of(nullptr);
}

// The page's message goes to the other window of the pair as it is (a JSON text the two pages
// agree on; the deck with its pictures can be large).
Response presenter_post(ShellContext& ctx, const Call& c) {
  const auto to = presenter_partner(c.label);
  // False tells the sending page that its partner window is missing and nothing was delivered.
  if (!to || !ctx.platform.has_window(*to)) return Response::of(false);
  ctx.platform.emit(*to, kPresenterEvent, c.args["text"].get<std::string>());
  return Response::of(true);
}

}  // namespace

bool is_presenter_label(std::string_view label) {
  return label.starts_with(kPrefix) && is_editor_label(label.substr(kPrefix.size()));
}

std::optional<std::string> presenter_partner(const std::string& label) {
  if (is_presenter_label(label)) return label.substr(kPrefix.size());
  if (is_editor_label(label)) return std::string(kPrefix) + label;
  return std::nullopt;
}

std::optional<MonitorArea> presenter_monitor(const std::vector<MonitorArea>& monitors,
                                             std::optional<std::pair<double, double>> at) {
  if (monitors.size() < 2) return std::nullopt;
  // `show` equal to monitors.size() means "not found yet". The show's monitor is the first one
  // holding `at`, else the first primary one, else index 0. The presenter then takes monitor 0, or
  // monitor 1 when the show is on 0. E.g. with three monitors and the show on index 2, the
  // presenter goes to 0.
  std::size_t show = monitors.size();
  if (at)
    for (std::size_t i = 0; i < monitors.size() && show == monitors.size(); ++i)
      if (contains(monitors[i], *at)) show = i;
  if (show == monitors.size())
    for (std::size_t i = 0; i < monitors.size() && show == monitors.size(); ++i)
      if (monitors[i].primary) show = i;
  if (show == monitors.size()) show = 0;
  return monitors[show == 0 ? 1 : 0];
}

void on_presenter_destroyed(ShellContext& ctx, const std::string& label) {
  if (is_editor_label(label)) {
    // The show's window went: its presenter window has nothing left to show.
    const std::string presenter = std::string(kPrefix) + label;
    if (ctx.platform.has_window(presenter)) ctx.platform.close_window(presenter);
  } else if (is_presenter_label(label)) {
    const std::string show = label.substr(kPrefix.size());
    // The editor receives {"k":"gone"} only if it still exists.
    if (ctx.platform.has_window(show)) ctx.platform.emit(show, kPresenterEvent, R"({"k":"gone"})");
  }
}

void register_presenter_commands(CommandTable& t) {
  // Opening runs async because it creates a window. The posted text is capped at limits::kState.
  t.add({"presenter_open", {}, Mode::Async, false, presenter_open});
  t.add({"presenter_close", {}, Mode::Sync, false, presenter_close});
  t.add({"presenter_post", {{"text", ArgType::Text, false, limits::kState}}, Mode::Sync, false, presenter_post,
         limits::escaped(limits::kState)});
}

}  // namespace tulima
