// alarms_pending and alarm_stop: the pages' side of the reminder clock (core/scheduler.hpp).
#include "core/command.hpp"
#include "core/context.hpp"
#include "core/notes_store.hpp"
#include "core/scheduler.hpp"

namespace tulima {

namespace {

constexpr const char* kStop = "alarm-stop";
constexpr const char* kNoStore = "Catatan belum tersedia";

}  // namespace

void register_alarm_commands(CommandTable& t) {
  t.add({"alarms_pending", {}, Mode::Sync, false, [](ShellContext& ctx, const Call& c) {
           if (!ctx.notes) return Response::fail(kNoStore);
           return Response::of(pending_alarms(ctx, c.label));
         }});
  t.add({"alarm_stop", {{"id", ArgType::Text}}, Mode::Sync, false, [](ShellContext& ctx, const Call& c) {
           if (!ctx.notes) return Response::fail(kNoStore);
           const std::string id = c.args.at("id").get<std::string>();
           ctx.notes->with([&](NotesData& d, auto) { std::erase(d.ringing, id); });
           // Every main window that shows the same alarm drops it.
           ctx.platform.emit("", kStop, {{"id", id}});
           return Response::of(nullptr);
         }});
}

}  // namespace tulima
