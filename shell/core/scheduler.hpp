// The reminder clock: one background thread that wakes every second, finds the reminders
// that fell due, and rings them (a system notification, a window brought forward, the
// "alarm" event to its page). Also writes the notes store while sticky-window moves wait.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/context.hpp"
#include "core/notes_store.hpp"

namespace tulima {

// One reminder that fires now, worded for the notification.
struct DueAlarm {
  std::string id;
  std::string title;  // "Pengingat" (in the notes language) · headline
  std::string body;
};

// A note's HTML as plain text: tags become one space, the four common entities are
// decoded, white space runs collapse, the ends are trimmed.
std::string html_plain_text(std::string_view html);

// Notification title and body of a note (its JSON text) in the language `lang`.
DueAlarm alarm_wording(std::string_view note_text, const std::string& lang);

// One tick of the clock under the store's lock: every third tick writes a store with
// unwritten changes; every note whose active reminder is due (not before started_at − 60 s,
// not fired yet for that time) is marked fired and put into `ringing`.
std::vector<DueAlarm> take_due_alarms(NotesStore& store, std::int64_t now, std::uint64_t tick);

// Rings them: a notification each (refusals ignored), then on the main loop a window is
// brought forward, asked for attention and told to ring.
void ring_alarms(ShellContext& ctx, const std::vector<DueAlarm>& due);

// alarms_pending for the window `label`. `missed` goes only to an editor window the user
// can see; a hidden one (a start with "--hidden") is noted, and the missed reminders are
// handed to it with "alarms-missed" once it is focused (hand_over_missed).
nlohmann::json pending_alarms(ShellContext& ctx, const std::string& label);
void hand_over_missed(ShellContext& ctx, const std::string& label);

// At a hidden start with missed reminders a notification says so (nobody sees the window).
void announce_missed(ShellContext& ctx);

class ReminderClock {
 public:
  ReminderClock() = default;
  ~ReminderClock() { stop(); }
  ReminderClock(const ReminderClock&) = delete;
  ReminderClock& operator=(const ReminderClock&) = delete;

  // Starts the thread; `hidden`: the program started without a window to show.
  void start(ShellContext& ctx, bool hidden);
  void stop();

 private:
  std::thread thread_;
  std::mutex mu_;
  std::condition_variable wake_;
  bool stopping_ = false;
};

}  // namespace tulima
