/*
 * Builds the tray menu in the notes store's language and starts the tray, reopening sticky windows
 * after it. It routes the tray's menu choices and decides whether hiding the last visible editor
 * window leaves the program running. The language comes from the notes config, or "id" when there
 * is no notes store. keep_running reads the config and reminders and records the one-time notice
 * under the store's lock, then sends the notification after that lock is released.
 */
#include "core/tray.hpp"

#include <chrono>

#include "core/command.hpp"
#include "core/lifecycle.hpp"
#include "core/notes_store.hpp"
#include "core/sticky.hpp"
#include "core/windows.hpp"

namespace tulima {

using Json = nlohmann::json;

namespace {

struct Labels {
  const char* open;
  const char* notes;
  const char* sticky;
  const char* quit;
  const char* info;  // the one-time word on running in the tray
};

// "en" and "ms" have their own texts; any other language gets the Indonesian labels.
Labels labels(const std::string& lang) {
  if (lang == "en")
    return {"Open Tulima", "Notes", "New sticky note", "Quit", "Tulima keeps running in the tray so reminders can ring."};
  if (lang == "ms")
    return {"Buka Tulima", "Nota", "Nota lekat baharu", "Keluar", "Tulima terus berjalan di dulang supaya peringatan boleh berbunyi."};
  return {"Buka Tulima", "Catatan", "Catatan tempel baru", "Keluar", "Tulima tetap berjalan di tray agar pengingat bisa berbunyi."};
}

std::string stored_lang(ShellContext& ctx) {
  if (!ctx.notes) return "id";
  return ctx.notes->with([](NotesData& d, auto) { return notes_lang(d.cfg); });
}

}  // namespace

std::vector<TrayItem> tray_menu(const std::string& lang) {
  const Labels l = labels(lang);
  return {{"open", l.open}, {"notes", l.notes}, {"sticky", l.sticky}, {"", ""}, {"quit", l.quit}};
}

void start_tray(ShellContext& ctx) {
  (void)ctx.platform.create_tray(tray_menu(stored_lang(ctx)), [&ctx](const std::string& id) { on_tray_item(ctx, id); });
}

void start_background(ShellContext& ctx) {
  constexpr std::chrono::milliseconds kAfterFirstWindow{1000};
  auto go = [&ctx] {
    start_tray(ctx);
    // A quit under way would only have to close them again; they stay open in the store.
    if (!quitting(ctx)) reopen_stickies(ctx);
  };
  bool shown = false;
  // Once one visible editor window is found, the rest are not asked.
  for (const auto& label : editor_windows(ctx.platform)) shown = shown || ctx.platform.is_visible(label);
  // With an editor window already showing, the tray and stickies wait a second; otherwise they
  // start at once.
  if (shown) ctx.platform.run_after(kAfterFirstWindow, go);
  else go();
}

void relabel_tray(ShellContext& ctx) { ctx.platform.set_tray_labels(tray_menu(stored_lang(ctx))); }

void on_tray_item(ShellContext& ctx, const std::string& id) {
  if (id == "open" || id == "notes") {
    auto label = bring_some_window_forward(ctx);
    if (label && id == "notes") ctx.platform.emit("", "open-notes", {{"to", label.value()}});
  } else if (id == "sticky") {
    new_sticky_note(ctx);
  } else if (id == "quit") {
    // Notes are saved before the quit begins, so pending edits are written first.
    if (ctx.notes) ctx.notes->with([](NotesData&, auto save) { (void)save(); });
    begin_quit(ctx);
  }
}

// Returns false when quitting, for a non-editor label, without a notes store or tray icon, while
// another editor window is visible, when the tray setting is false, or when no reminder is still
// to come.
bool keep_running(ShellContext& ctx, const std::string& label) {
  if (quitting(ctx) || !is_editor_label(label) || !ctx.notes) return false;
  // Without a tray icon nothing could bring a hidden window back.
  if (!ctx.platform.tray_shown()) return false;
  for (const auto& other : editor_windows(ctx.platform))
    if (other != label && ctx.platform.is_visible(other)) return false;  // that window keeps the program alive
  const std::int64_t now = ctx.platform.now_ms();
  struct Outcome {
    bool keep = false;
    bool tell = false;
    std::string lang;
  };
  const Outcome o = ctx.notes->with([&](NotesData& d, auto save) {
    Outcome out;
    const auto tray = d.cfg.find("tray");
    // Only the literal false turns the tray off; a missing or other value leaves it on.
    if (tray != d.cfg.end() && *tray == false) return out;
    bool upcoming = false;
    for (const auto& n : d.notes) {
      const auto at = n.active_reminder();
      // A reminder counts only when it is strictly later than now; one due this millisecond does
      // not keep the program running.
      if (at && *at > now) {
        upcoming = true;
        break;
      }
    }
    if (!upcoming) return out;
    out.keep = true;
    const auto info = d.cfg.find("trayInfo");
    // trayInfo is set and saved within the same lock, so the notice is sent once even when two
    // closes race.
    if (info == d.cfg.end() || *info != true) {
      d.cfg["trayInfo"] = true;
      (void)save();
      out.tell = true;
      out.lang = notes_lang(d.cfg);
    }
    return out;
  });
  // The notification goes out after the store's lock is released, so the session-bus call does not
  // hold up other users of the store.
  if (o.tell) (void)ctx.platform.notify("Tulima", labels(o.lang).info);
  return o.keep;
}

// keep_running sends a notification the first time (a call over the session bus), so it runs
// on the worker pool.
void register_tray_commands(CommandTable& t) {
  t.add({"keep_running", {}, Mode::Async, false,
         [](ShellContext& ctx, const Call& c) { return Response::of(keep_running(ctx, c.label)); }});
}

}  // namespace tulima
