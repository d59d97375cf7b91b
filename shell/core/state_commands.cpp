// state_load, state_save, state_backup, claim, claim_owner.
#include "core/command.hpp"
#include "core/context.hpp"
#include "core/state_store.hpp"

namespace tulima {
namespace {

Response status_response(const Status& st) { return st.ok() ? Response::of(nullptr) : Response::fail(st.error()); }

Json text_or_null(std::optional<std::string> s) { return s ? Json(std::move(*s)) : Json(); }

}  // namespace

// The work state runs to hundreds of megabytes: reading, checking, merging and writing it
// happen on the worker pool, never on the main loop. state_save holds the work-state lock
// and state_backup the backup lock for their whole run, so they need no main-loop order.
void register_state_commands(CommandTable& t) {
  constexpr std::size_t kState = limits::kState;
  t.add({"state_load", {}, Mode::Async, false,
         [](ShellContext& ctx, const Call&) { return Response::of(text_or_null(state_load(ctx.data_folder))); }});
  t.add({"state_save", {{"data", ArgType::Text, false, kState}}, Mode::Async, false,
         [](ShellContext& ctx, const Call& c) {
           return status_response(state_save(ctx, c.label, c.args.at("data").get_ref<const std::string&>()));
         },
         limits::escaped(kState)});
  t.add({"state_backup", {{"data", ArgType::Text, false, kState}, {"tag", ArgType::Text}}, Mode::Async, false,
         [](ShellContext& ctx, const Call& c) {
           std::lock_guard<std::mutex> lock(ctx.backup_lock);
           return status_response(state_backup(ctx.data_folder, c.args.at("data").get_ref<const std::string&>(),
                                               c.args.at("tag").get_ref<const std::string&>()));
         },
         limits::escaped(kState)});
  t.add({"claim", {{"ids", ArgType::TextList}}, Mode::Sync, false, [](ShellContext& ctx, const Call& c) {
           claim(ctx, c.label, c.args.at("ids").get<std::vector<std::string>>());
           return Response::of(nullptr);
         }});
  t.add({"claim_owner", {{"id", ArgType::Text}}, Mode::Sync, false, [](ShellContext& ctx, const Call& c) {
           return Response::of(text_or_null(claim_owner(ctx, c.label, c.args.at("id").get<std::string>())));
         }});
}

}  // namespace tulima
