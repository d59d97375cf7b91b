#include "core/lifecycle.hpp"

#include <algorithm>

#include "core/bundles.hpp"
#include "core/files.hpp"
#include "core/notes_store.hpp"
#include "core/scheduler.hpp"
#include "core/sticky.hpp"
#include "core/windows.hpp"

namespace tulima {

namespace {

void watch_answer(ShellContext& ctx, const std::string& label, std::uint64_t id);

// The user answered the wait-or-close question.
void on_unresponsive_answer(ShellContext& ctx, const std::string& label, std::uint64_t id, bool close) {
  {
    std::lock_guard<std::mutex> lock(ctx.lifecycle.mu);
    const auto it = ctx.lifecycle.unanswered.find(label);
    if (it == ctx.lifecycle.unanswered.end() || it->second.id != id) return;  // answered or gone meanwhile
    if (close) {
      ctx.lifecycle.unanswered.erase(it);
    } else {
      it->second.asking_user = false;
    }
  }
  if (close) {
    ctx.platform.force_close(label);
  } else {
    watch_answer(ctx, label, id);
  }
}

// kAnswerWait after the request (or after the user chose to wait): still no answer?
void on_answer_overdue(ShellContext& ctx, const std::string& label, std::uint64_t id) {
  {
    std::lock_guard<std::mutex> lock(ctx.lifecycle.mu);
    const auto it = ctx.lifecycle.unanswered.find(label);
    if (it == ctx.lifecycle.unanswered.end() || it->second.id != id || it->second.asking_user) return;
    it->second.asking_user = true;
  }
  ctx.platform.ask_unresponsive(label, [&ctx, label, id](bool close) { on_unresponsive_answer(ctx, label, id, close); });
}

void watch_answer(ShellContext& ctx, const std::string& label, std::uint64_t id) {
  ctx.platform.run_after(kAnswerWait, [&ctx, label, id] { on_answer_overdue(ctx, label, id); });
}

void on_close_answered(ShellContext& ctx, const std::string& label, bool heard) {
  bool was_asking = false;
  {
    std::lock_guard<std::mutex> lock(ctx.lifecycle.mu);
    if (const auto it = ctx.lifecycle.unanswered.find(label); it != ctx.lifecycle.unanswered.end()) {
      was_asking = it->second.asking_user;
      ctx.lifecycle.unanswered.erase(it);
    }
  }
  if (was_asking) ctx.platform.dismiss_unresponsive(label);
  // A page that does not listen has nothing to save or ask: it closes at once.
  if (!heard) ctx.platform.close_window(label);
}

// The stores are flushed, then the loop ends; main returns after it.
void finish(ShellContext& ctx) {
  bool restart;
  {
    std::lock_guard<std::mutex> lock(ctx.lifecycle.mu);
    if (ctx.lifecycle.finished) return;
    ctx.lifecycle.finished = true;
    restart = ctx.lifecycle.restart;
  }
  flush_stores(ctx);
  if (restart) ctx.platform.restart_after_quit();
  ctx.platform.end_loop();
}

// No editor window is left, so nothing can cancel the quit any more: the sticky windows are
// asked to close now, so that each page sends its last edit before the program ends.
void wind_up(ShellContext& ctx) {
  const auto stickies = sticky_windows(ctx.platform);
  if (stickies.empty()) return finish(ctx);
  {
    std::lock_guard<std::mutex> lock(ctx.lifecycle.mu);
    if (ctx.lifecycle.winding_up) return;
    ctx.lifecycle.winding_up = true;
  }
  for (const auto& label : stickies) request_close(ctx, label);
}

void on_destroyed(ShellContext& ctx, const std::string& label) {
  on_sticky_window_event(ctx, {WindowEventKind::Destroyed, label});
  on_window_destroyed(ctx, label);
  if (ctx.bundles) ctx.bundles->forget(label);
  bool was_asking = false, quit;
  {
    std::lock_guard<std::mutex> lock(ctx.lifecycle.mu);
    if (const auto it = ctx.lifecycle.unanswered.find(label); it != ctx.lifecycle.unanswered.end()) {
      was_asking = it->second.asking_user;
      ctx.lifecycle.unanswered.erase(it);
    }
    quit = ctx.lifecycle.quitting;
  }
  if (was_asking) ctx.platform.dismiss_unresponsive(label);
  // The last window closed ends the program; while quitting, the last editor window winds it up.
  if (ctx.platform.window_labels().empty()) return finish(ctx);
  if (quit && editor_windows(ctx.platform).empty()) wind_up(ctx);
}

}  // namespace

void install_window_events(ShellContext& ctx) {
  ctx.platform.set_event_handler([&ctx](const WindowEvent& e) { handle_window_event(ctx, e); });
}

void handle_window_event(ShellContext& ctx, const WindowEvent& e) {
  switch (e.kind) {
    case WindowEventKind::CloseRequested: return request_close(ctx, e.label);
    case WindowEventKind::CloseAnswered: return on_close_answered(ctx, e.label, e.heard);
    case WindowEventKind::Destroyed: return on_destroyed(ctx, e.label);
    case WindowEventKind::QuitRequested: return begin_quit(ctx);
    case WindowEventKind::Focused:
      // Reminders missed before a hidden start wait for the first window the user sees.
      if (e.focused) hand_over_missed(ctx, e.label);
      return;
    case WindowEventKind::Moved:
    case WindowEventKind::Resized:
      return on_sticky_window_event(ctx, e);
  }
}

void request_close(ShellContext& ctx, const std::string& label) {
  std::uint64_t id;
  {
    std::lock_guard<std::mutex> lock(ctx.lifecycle.mu);
    if (ctx.lifecycle.unanswered.count(label)) return;  // the page has not answered the last one yet
    id = ctx.lifecycle.next_id++;
    ctx.lifecycle.unanswered[label] = {id, false};
  }
  ctx.platform.ask_page_to_close(label);
  watch_answer(ctx, label, id);
}

void begin_quit(ShellContext& ctx) {
  {
    std::lock_guard<std::mutex> lock(ctx.lifecycle.mu);
    ctx.lifecycle.quitting = true;
  }
  const auto editors = editor_windows(ctx.platform);
  if (editors.empty()) return wind_up(ctx);
  for (const auto& label : editors) request_close(ctx, label);
}

void begin_restart(ShellContext& ctx) {
  {
    std::lock_guard<std::mutex> lock(ctx.lifecycle.mu);
    ctx.lifecycle.restart = true;
  }
  begin_quit(ctx);
}

void cancel_quit(ShellContext& ctx) {
  std::lock_guard<std::mutex> lock(ctx.lifecycle.mu);
  ctx.lifecycle.quitting = false;
  ctx.lifecycle.restart = false;
  ctx.lifecycle.winding_up = false;
}

bool quitting(ShellContext& ctx) {
  std::lock_guard<std::mutex> lock(ctx.lifecycle.mu);
  return ctx.lifecycle.quitting;
}

void flush_stores(ShellContext& ctx) {
  { std::lock_guard<std::mutex> lock(ctx.state_lock); }
  { std::lock_guard<std::mutex> lock(ctx.settings_lock); }
  { std::lock_guard<std::mutex> lock(ctx.backup_lock); }
  if (ctx.write_grants) ctx.write_grants->flush();
  if (ctx.notes) ctx.notes->flush();  // sticky-window geometry not written yet
}

}  // namespace tulima
