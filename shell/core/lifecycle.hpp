// How windows close and how the program ends. A close request goes to the page, which runs
// its close handling (saving, asking about unsaved files) and then closes its window; a
// page that does not take the request in within kAnswerWait (a busy script) gets the
// desktop's wait-or-close question. Quitting asks every editor window to close that way,
// then every sticky window; once the last one is gone the stores are flushed and the event
// loop ends, so the program returns from main normally.
#pragma once

#include <chrono>
#include <string>

#include "core/context.hpp"

namespace tulima {

inline constexpr std::chrono::milliseconds kAnswerWait{5000};

// Installs handle_window_event as the platform's one window-event handler.
void install_window_events(ShellContext& ctx);

// Every window event: close requests, answers, destruction, a quit from the session.
void handle_window_event(ShellContext& ctx, const WindowEvent& e);

// Asks the page of `label` to close, and watches for its answer.
void request_close(ShellContext& ctx, const std::string& label);

// The quit sequence: every editor window is asked to close (a page may still cancel with
// quit_cancel); once none is left, the sticky windows are (their pages send their last
// edits), and then the program ends.
void begin_quit(ShellContext& ctx);
// The same, and once it has finished the program starts again (a new shell is installed).
// A cancelled quit cancels the restart too.
void begin_restart(ShellContext& ctx);
void cancel_quit(ShellContext& ctx);
bool quitting(ShellContext& ctx);

// Waits for every store write in progress (work state, settings, backups, write grants).
void flush_stores(ShellContext& ctx);

}  // namespace tulima
