// new_window, focus_window.
#include "core/command.hpp"
#include "core/context.hpp"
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

}  // namespace

void register_window_commands(CommandTable& t) {
  t.add({"new_window", {}, Mode::Async, false, new_window});
  t.add({"focus_window", {{"label", ArgType::Text}}, Mode::Sync, false, focus_window});
}

}  // namespace tulima
