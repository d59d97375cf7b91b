// bundle_boot, bundle_ok, bundle_failed, bundle_rollback. Setup opens the store
// (ctx.bundles); until it has, every window runs the built-in page.
#include "core/bundles.hpp"
#include "core/command.hpp"
#include "core/context.hpp"

namespace tulima {

void register_bundle_commands(CommandTable& t) {
  t.add({"bundle_boot", {}, Mode::Sync, false, [](ShellContext& ctx, const Call& c) {
           auto html = ctx.bundles ? ctx.bundles->boot(c.label) : std::nullopt;
           return Response::of(html ? Json(std::move(*html)) : Json());
         }});
  t.add({"bundle_ok", {}, Mode::Sync, false, [](ShellContext& ctx, const Call& c) {
           bool confirmed = ctx.bundles && ctx.bundles->confirm(c.label);
           if (confirmed) ctx.just_updated = true;  // stays set until the process ends
           return Response::of(confirmed);
         }});
  t.add({"bundle_failed", {}, Mode::Sync, false, [](ShellContext& ctx, const Call& c) {
           if (ctx.bundles) ctx.bundles->failed(c.label);
           return Response::of(nullptr);
         }});
  t.add({"bundle_rollback", {}, Mode::Sync, false, [](ShellContext& ctx, const Call&) {
           if (!ctx.bundles) return Response::fail(kAlreadyBuiltIn);
           Status st = ctx.bundles->rollback();
           return st.ok() ? Response::of(nullptr) : Response::fail(st.error());
         }});
}

}  // namespace tulima
