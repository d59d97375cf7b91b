// new_window, focus_window, the window_* facility over the sender's own window, and
// quit_cancel.
#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "core/command.hpp"
#include "core/context.hpp"
#include "core/lifecycle.hpp"
#include "core/windows.hpp"

namespace tulima {

namespace {

Response new_window(ShellContext& ctx, const Call&) {
  auto label = open_editor_window(ctx, {});
  if (!label) return Response::fail(label.error());
  return Response::of(nullptr);
}

Response focus_window(ShellContext& ctx, const Call& c) {
  const std::string label = c.args["label"].get<std::string>();
  if (!ctx.platform.has_window(label)) return Response::of(false);
  bring_to_front(ctx.platform, label);
  return Response::of(true);
}

// A page's number as whole logical pixels within what a screen can hold.
int pixels(const Json& v, int lo, int hi) {
  const double d = v.get<double>();
  return static_cast<int>(std::clamp(std::round(d), static_cast<double>(lo), static_cast<double>(hi)));
}

constexpr int kFar = 1 << 20;  // no desktop is this wide

const std::pair<std::string_view, WindowEdge> kEdges[] = {
    {"north", WindowEdge::North},          {"south", WindowEdge::South},
    {"east", WindowEdge::East},            {"west", WindowEdge::West},
    {"northeast", WindowEdge::NorthEast},  {"northwest", WindowEdge::NorthWest},
    {"southeast", WindowEdge::SouthEast},  {"southwest", WindowEdge::SouthWest},
};

Response resize_dragging(ShellContext& ctx, const Call& c) {
  std::string edge = c.args["edge"].get<std::string>();
  std::transform(edge.begin(), edge.end(), edge.begin(),
                 [](char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; });
  for (const auto& [name, value] : kEdges) {
    if (name == edge) {
      ctx.platform.start_resize_dragging(c.label, value);
      return Response::of(nullptr);
    }
  }
  return Response::fail("Arah tidak dikenal: " + c.args["edge"].get<std::string>());
}

// A command acting on the sender's own window, answering null.
template <class F>
CommandSpec own_window(std::string name, std::vector<ArgSpec> args, F act) {
  return {std::move(name), std::move(args), Mode::Sync, false, [act](ShellContext& ctx, const Call& c) {
            act(ctx.platform, c);
            return Response::of(nullptr);
          }};
}

}  // namespace

void register_window_commands(CommandTable& t) {
  t.add({"new_window", {}, Mode::Async, false, new_window});
  t.add({"focus_window", {{"label", ArgType::Text}}, Mode::Sync, false, focus_window});

  // The page's own window only: the label is always the sender's, never an argument.
  t.add(own_window("window_set_title", {{"text", ArgType::Text}},
                   [](Platform& p, const Call& c) { p.set_title(c.label, c.args["text"].get<std::string>()); }));
  // After its close handling the page closes its window itself, without a new request.
  t.add(own_window("window_close", {}, [](Platform& p, const Call& c) { p.close_window(c.label); }));
  t.add(own_window("window_hide", {}, [](Platform& p, const Call& c) { p.hide(c.label); }));
  t.add(own_window("window_show", {}, [](Platform& p, const Call& c) {
    p.show(c.label);
    p.focus(c.label);
  }));
  t.add(own_window("window_focus", {}, [](Platform& p, const Call& c) { bring_to_front(p, c.label); }));
  t.add(own_window("window_set_always_on_top", {{"on", ArgType::Bool}},
                   [](Platform& p, const Call& c) { p.set_always_on_top(c.label, c.args["on"].get<bool>()); }));
  t.add(own_window("window_set_position", {{"x", ArgType::Number}, {"y", ArgType::Number}},
                   [](Platform& p, const Call& c) {
                     p.set_position(c.label, pixels(c.args["x"], -kFar, kFar), pixels(c.args["y"], -kFar, kFar));
                   }));
  t.add(own_window("window_set_size", {{"width", ArgType::Number}, {"height", ArgType::Number}},
                   [](Platform& p, const Call& c) {
                     p.set_size(c.label, pixels(c.args["width"], 1, kFar), pixels(c.args["height"], 1, kFar));
                   }));
  t.add(own_window("window_start_dragging", {}, [](Platform& p, const Call& c) { p.start_dragging(c.label); }));
  t.add({"window_start_resize_dragging", {{"edge", ArgType::Text}}, Mode::Sync, false, resize_dragging});

  // A page whose user cancelled its close (unsaved work) ends the quit sequence.
  t.add({"quit_cancel", {}, Mode::Sync, false, [](ShellContext& ctx, const Call&) {
           cancel_quit(ctx);
           return Response::of(nullptr);
         }});
}

}  // namespace tulima
