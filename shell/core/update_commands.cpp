// update_check, update_download, shell_update_install: all on the worker pool (they wait
// for the network).
#include "core/command.hpp"
#include "core/context.hpp"
#include "core/lifecycle.hpp"
#include "core/shell_update.hpp"
#include "core/updates.hpp"

namespace tulima {

void register_update_commands(CommandTable& t) {
  t.add({"update_check", {{"beta", ArgType::Bool}}, Mode::Async, false, [](ShellContext& ctx, const Call& c) {
           auto r = update_check(ctx, c.args.at("beta").get<bool>());
           return r ? Response::of(r.value()) : Response::fail(r.error());
         }});
  t.add({"update_download", {{"version", ArgType::Text}, {"beta", ArgType::Bool}}, Mode::Async, false,
         [](ShellContext& ctx, const Call& c) {
           Status st = update_download(ctx, c.args.at("version").get<std::string>(), c.args.at("beta").get<bool>());
           return st.ok() ? Response::of(nullptr) : Response::fail(st.error());
         }});
  // Answers once the new shell is installed; then every window is asked to close (the page
  // saved its work before it asked) and the program starts again.
  t.add({"shell_update_install", {{"beta", ArgType::Bool, true}}, Mode::Async, false,
         [](ShellContext& ctx, const Call& c) {
           const auto it = c.args.find("beta");  // absent (or null) means the stable channel
           const bool beta = it != c.args.end() && it->is_boolean() && it->get<bool>();
           Status st = shell_update_install(ctx, beta);
           if (!st.ok()) return Response::fail(st.error());
           ctx.platform.run_on_loop([&ctx] { begin_restart(ctx); });
           return Response::of(nullptr);
         }});
}

}  // namespace tulima
