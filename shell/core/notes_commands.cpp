// notes_load, note_put, note_del, notes_cfg, and the "notes-changed" broadcast.
#include "core/command.hpp"
#include "core/context.hpp"
#include "core/lifecycle.hpp"
#include "core/notes_store.hpp"
#include "core/tray.hpp"
#include "core/windows.hpp"

namespace tulima {

namespace {

constexpr const char* kChanged = "notes-changed";
constexpr const char* kNoStore = "Catatan belum tersedia";

Response with_store(ShellContext& ctx, const std::function<Response(NotesStore&)>& f) {
  if (!ctx.notes) return Response::fail(kNoStore);
  return f(*ctx.notes);
}

// The store closes a note's sticky window when the note goes (deleted or to the trash),
// through the window's ordinary close request.
void close_sticky(ShellContext& ctx, const std::string& id) {
  const std::string label = "sticky-" + id;
  if (ctx.platform.has_window(label)) request_close(ctx, label);
}

}  // namespace

// The file is rewritten whole on every change (tens of megabytes with pictures), so the
// four commands run on the worker pool; the store's lock orders them. A page sends its
// changes one after the other, so its own changes keep their order.
void register_notes_commands(CommandTable& t) {
  t.add({"notes_load", {}, Mode::Async, false, [](ShellContext& ctx, const Call& c) {
           return with_store(ctx, [&](NotesStore& s) {
             // A damaged file is reported once, to an editor window (a sticky note has no room for it).
             return Response::of_json_text(s.load_reply(ctx.platform.now_ms(), is_editor_label(c.label)));
           });
         }});
  t.add({"note_put", {{"note", ArgType::Any}}, Mode::Async, false,
         [](ShellContext& ctx, const Call& c) {
           return with_store(ctx, [&](NotesStore& s) {
             auto stored = s.put(c.args.at("note"));
             if (!stored) return Response::fail(stored.error());
             const Json& note = stored.value();
             const auto del = note.find("del");
             if (del != note.end() && del->is_number() && del->get<double>() > 0)
               close_sticky(ctx, note.at("id").get<std::string>());
             ctx.platform.emit("", kChanged, {{"from", c.label}, {"note", note}, {"del", nullptr}});
             return Response::of(nullptr);
           });
         },
         limits::kNote});
  t.add({"note_del", {{"id", ArgType::Text}}, Mode::Async, false, [](ShellContext& ctx, const Call& c) {
           return with_store(ctx, [&](NotesStore& s) {
             const std::string id = c.args.at("id").get<std::string>();
             if (Status st = s.remove(id); !st) return Response::fail(st.error());
             if (is_note_id(id)) close_sticky(ctx, id);
             ctx.platform.emit("", kChanged, {{"from", c.label}, {"note", nullptr}, {"del", id}});
             return Response::of(nullptr);
           });
         }});
  t.add({"notes_cfg", {{"cfg", ArgType::Any}}, Mode::Async, false,
         [](ShellContext& ctx, const Call& c) {
           return with_store(ctx, [&](NotesStore& s) {
             auto lang = s.merge_cfg(c.args.at("cfg"));
             if (!lang) return Response::fail(lang.error());
             relabel_tray(ctx);  // the tray menu speaks the notes language
             return Response::of(nullptr);
           });
         },
         limits::kNotesCfg});
}

}  // namespace tulima
