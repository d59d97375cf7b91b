// settings_load, settings_save, app_info.
#include "core/command.hpp"
#include "core/context.hpp"
#include "core/settings.hpp"

namespace tulima {

void register_settings_commands(CommandTable& t) {
  t.add({"settings_load", {}, Mode::Sync, false, [](ShellContext& ctx, const Call&) {
           auto text = settings_load(ctx.data_folder);
           // A missing or invalid file answers JSON null rather than an error.
           return Response::of(text ? Json(std::move(*text)) : Json());
         }});
  // A file write with its flush: on the worker pool, under its own lock.
  t.add({"settings_save", {{"data", ArgType::Text, false, limits::kSettings}}, Mode::Async, false,
         [](ShellContext& ctx, const Call& c) {
           // The settings lock serialises saves running on the pool, so two writes of the same
           // file never overlap.
           std::lock_guard<std::mutex> lock(ctx.settings_lock);
           Status st = settings_save(ctx.data_folder, c.args.at("data").get_ref<const std::string&>());
           return st.ok() ? Response::of(nullptr) : Response::fail(st.error());
         },
         limits::escaped(limits::kSettings)});
  // app_info is rebuilt on each call, so just_updated and the bundle state are current.
  t.add({"app_info", {}, Mode::Sync, false, [](ShellContext& ctx, const Call&) { return Response::of(app_info(ctx)); }});
}

}  // namespace tulima
