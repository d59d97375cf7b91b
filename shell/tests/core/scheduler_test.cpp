// The reminder clock on the fake platform with its clock set by hand: what rings when, the
// wording of the notification, missed reminders (also at a hidden start) and the two
// commands of the pages.
#include <gtest/gtest.h>

#include "core/lifecycle.hpp"
#include "core/scheduler.hpp"
#include "shell_fixture.hpp"

namespace tulima {
namespace {

using testing::FakeWindow;
using testing::kFakeNow;
using testing::ShellFixture;
using testing::write_text;

constexpr std::int64_t kSecond = 1000, kMinute = 60000;

// A note with an active one-off reminder at `at`; `extra` replaces keys, so passing "rem" or "del"
// replaces the reminder or trashes the note.
Json reminder_note(const std::string& id, std::int64_t at, Json extra = Json::object()) {
  Json n = {{"id", id}, {"title", "Judul " + id}, {"html", "<p>isi</p>"}, {"text", "isi"}, {"del", 0},
            {"rem", {{"at", at}, {"base", at}, {"rep", "none"}, {"dom", 0}, {"done", false}}}};
  for (auto& [k, v] : extra.items()) n[k] = v;
  return n;
}

class SchedulerTest : public ShellFixture {
 protected:
  // Window events are wired so focus events reach the missed-reminder handover.
  SchedulerTest() { install_window_events(ctx); }

  // The shell starts at `now` with these notes in "notes.json".
  void start_at(std::int64_t now, const std::vector<Json>& notes, Json cfg = Json::object()) {
    write_text(ctx.data_folder / notes_files::kFile, Json{{"cfg", cfg}, {"notes", notes}, {"v", 1}}.dump());
    platform.set_now(now);
    // Opening at `now` decides which past reminders count as missed.
    ctx.notes = NotesStore::open(ctx.data_folder, now);
  }
  // One tick of the clock at `now`: the ids that rang.
  std::vector<std::string> tick_at(std::int64_t now) {
    platform.set_now(now);
    // ticks_ is incremented before the call, so the first tick is 1; EveryThirdTickWritesWhatWaits
    // relies on this count.
    const auto due = take_due_alarms(*ctx.notes, now, ++ticks_);
    ring_alarms(ctx, due);
    std::vector<std::string> ids;
    for (const auto& a : due) ids.push_back(a.id);
    return ids;
  }
  std::vector<std::string> ringing() {
    return ctx.notes->with([](NotesData& d, auto) { return d.ringing; });
  }
  std::vector<testing::FakeEvent> events_named(const std::string& name) {
    std::vector<testing::FakeEvent> out;
    for (auto& e : platform.events())
      if (e.event == name) out.push_back(e);
    return out;
  }

  std::uint64_t ticks_ = 0;
};

using Ids = std::vector<std::string>;

TEST(AlarmWording, TitleAndBodyFollowTheNote) {
  const std::string long_title(100, 'x');
  const std::string long_ascii_text(200, 'y');
  std::string long_wide;
  // 90 "é" characters, each two bytes in UTF-8, make 180 bytes.
  for (int i = 0; i < 90; ++i) long_wide += "é";
  struct Case {
    const char* about;
    Json note;
    std::string lang, title, body;
  } cases[] = {
      {"a title of spaces gives way to the text", {{"id", "a"}, {"title", "   "}, {"text", "Beli beras"}},
       "id", "Pengingat · Beli beras", "Beli beras"},
      {"no title and no text: the HTML read as text", {{"id", "a"}, {"title", ""}, {"text", ""}, {"html", "<p>A &amp; B</p>"}},
       "id", "Pengingat", "A & B"},
      {"tags become spaces, white space runs one",
       {{"id", "a"}, {"html", "<p>satu</p><p>dua&nbsp;&nbsp;tiga</p>\n<b>&lt;4&gt;</b> a>b"}}, "id", "Pengingat",
       "satu dua tiga <4> ab"},
      {"nothing at all", {{"id", "a"}}, "id", "Pengingat", "Tulima"},
      {"English", {{"id", "a"}, {"title", "Rapat"}, {"text", "jam 9"}}, "en", "Reminder · Rapat", "jam 9"},
      {"Malay", {{"id", "a"}, {"title", "Rapat"}, {"text", "jam 9"}}, "ms", "Peringatan · Rapat", "jam 9"},
      {"an unknown language is Indonesian", {{"id", "a"}, {"title", "Rapat"}}, "fr", "Pengingat · Rapat", "Tulima"},
      {"headline 80 characters, body 160", {{"id", "a"}, {"title", long_title}, {"text", long_ascii_text}}, "id",
       "Pengingat · " + long_title.substr(0, 80), long_ascii_text.substr(0, 160)},
      {"counted in characters, not bytes", {{"id", "a"}, {"title", long_wide}}, "id",
       "Pengingat · " + long_wide.substr(0, 160), "Tulima"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.about);
    const DueAlarm a = alarm_wording(c.note.dump(), c.lang);
    EXPECT_EQ(a.id, "a");
    EXPECT_EQ(a.title, c.title);
    EXPECT_EQ(a.body, c.body);
  }
}

TEST_F(SchedulerTest, ADueReminderRingsOnceWithinTheSecond) {
  const std::int64_t at = kFakeNow + 10 * kSecond;
  start_at(kFakeNow, {reminder_note("n1", at), reminder_note("later", at + kMinute)}, {{"lang", "en"}});
  platform.add_window("main");
  // One millisecond early, nothing rings.
  EXPECT_EQ(tick_at(at - 1), Ids{});
  // 400 ms late still rings within the same tick.
  EXPECT_EQ(tick_at(at + 400), Ids{"n1"});
  // The same id at the same time does not ring twice, although it stays ringing.
  EXPECT_EQ(tick_at(at + 1400), Ids{}) << "fired once per (id, time)";
  EXPECT_EQ(ringing(), Ids{"n1"});

  ASSERT_EQ(platform.notifications().size(), 1u);
  EXPECT_EQ(platform.notifications()[0].first, "Reminder · Judul n1");
  EXPECT_EQ(platform.notifications()[0].second, "isi");
  EXPECT_EQ(platform.brought_forward(), Ids{"main"});
  const auto calls = platform.calls();
  // The platform was asked to draw attention to "main".
  EXPECT_NE(std::find(calls.begin(), calls.end(), "attention:main"), calls.end());
  const auto alarms = events_named("alarm");
  ASSERT_EQ(alarms.size(), 1u);
  EXPECT_EQ(alarms[0].label, "") << "broadcast; the page named in `to` rings";
  // One broadcast addressed through `to` to the window that rings.
  EXPECT_EQ(alarms[0].payload, (Json{{"to", "main"}, {"id", "n1"}}));
}

TEST_F(SchedulerTest, WhatDoesNotRing) {
  const std::int64_t at = kFakeNow + kSecond;
  start_at(kFakeNow, {
                         reminder_note("trash", at, {{"del", kFakeNow}}),
                         reminder_note("done", at, {{"rem", {{"at", at}, {"done", true}}}}),
                         reminder_note("norem", at, {{"rem", nullptr}}),
                         reminder_note("future", at + kMinute),
                     });
  platform.add_window("main");
  // Ten seconds past `at`, the trashed, done, reminder-less and future notes all stay silent.
  EXPECT_EQ(tick_at(at + 10 * kSecond), Ids{});
  EXPECT_TRUE(platform.notifications().empty());
  EXPECT_TRUE(events_named("alarm").empty());
}

TEST_F(SchedulerTest, ASnoozedReminderRingsAgainAtItsNewTime) {
  const std::int64_t at = kFakeNow + kSecond;
  start_at(kFakeNow, {reminder_note("n1", at)});
  platform.add_window("main");
  EXPECT_EQ(tick_at(at), Ids{"n1"});
  // alarm_stop ends the ringing, and the put moves the reminder five minutes later.
  ASSERT_TRUE(call("alarm_stop", {{"id", "n1"}}).ok());
  ASSERT_TRUE(ctx.notes->put(reminder_note("n1", at + 5 * kMinute)).ok());
  EXPECT_EQ(tick_at(at + 4 * kMinute), Ids{});
  // It rings again at the new time, since the (id, time) pair is new.
  EXPECT_EQ(tick_at(at + 5 * kMinute + 300), Ids{"n1"});
  EXPECT_EQ(ringing(), Ids{"n1"});
}

TEST_F(SchedulerTest, StartTimeDecidesBetweenRingingAndMissed) {
  // Started at +30 s: a reminder at 0 still rings; one at −60 s is missed and never rings here.
  const std::int64_t start = kFakeNow + 30 * kSecond;
  start_at(start, {reminder_note("recent", kFakeNow), reminder_note("old", kFakeNow - kMinute)});
  platform.add_window("main");
  // "recent" is only 30 s before the start, so it rings on the first tick; "old" is a minute
  // earlier and is missed.
  EXPECT_EQ(tick_at(start + kSecond), Ids{"recent"});
  EXPECT_EQ(tick_at(start + 2 * kSecond), Ids{});
  const Response r = call("alarms_pending");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.value, (Json{{"ringing", {"recent"}}, {"missed", {"old"}}}));
  // The second call still reports ringing but no longer reports missed.
  EXPECT_EQ(call("alarms_pending").value, (Json{{"ringing", {"recent"}}, {"missed", Json::array()}}))
      << "missed is reported once";
}

TEST_F(SchedulerTest, NoWindowOpensOneAndARefusedNotificationStillRings) {
  const std::int64_t at = kFakeNow + kSecond;
  start_at(kFakeNow, {reminder_note("n1", at)});
  platform.refuse_notifications(true);
  EXPECT_EQ(tick_at(at), Ids{"n1"});
  // With no window open, ringing creates "w1"; a refused notification does not stop the alarm.
  EXPECT_EQ(platform.created(), Ids{"w1"});
  const auto alarms = events_named("alarm");
  ASSERT_EQ(alarms.size(), 1u);
  EXPECT_EQ(alarms[0].payload["to"], "w1");
}

TEST_F(SchedulerTest, AlarmStopEndsRingingEverywhere) {
  const std::int64_t at = kFakeNow + kSecond;
  start_at(kFakeNow, {reminder_note("n1", at), reminder_note("n2", at)});
  platform.add_window("main");
  EXPECT_EQ(tick_at(at), (Ids{"n1", "n2"}));
  // A stop from any window, here w3, is broadcast to all.
  ASSERT_TRUE(call("alarm_stop", {{"id", "n1"}}, "w3").ok());
  EXPECT_EQ(ringing(), Ids{"n2"});
  const auto stops = events_named("alarm-stop");
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_EQ(stops[0].label, "");
  EXPECT_EQ(stops[0].payload, (Json{{"id", "n1"}}));
  // Deleting a ringing note also ends its ringing.
  ASSERT_TRUE(call("note_del", {{"id", "n2"}}).ok());
  EXPECT_EQ(ringing(), Ids{});
}

TEST_F(SchedulerTest, MissedAtAHiddenStartWaitsForTheFirstWindowSeen) {
  start_at(kFakeNow, {reminder_note("old", kFakeNow - 10 * kMinute, {{"title", "Bayar listrik"}}),
                      reminder_note("old2", kFakeNow - 20 * kMinute)});
  FakeWindow hidden;
  hidden.visible = false;
  platform.add_window("main", hidden);

  announce_missed(ctx);
  ASSERT_EQ(platform.notifications().size(), 1u);
  EXPECT_EQ(platform.notifications()[0].first, "Pengingat terlewat");
  // One notification for both: the first missed note's title plus the count of the others.
  EXPECT_EQ(platform.notifications()[0].second, "Bayar listrik · +1 pengingat lain");

  // The hidden page asks at its start: nothing is handed to a window nobody sees.
  EXPECT_EQ(call("alarms_pending").value, (Json{{"ringing", Json::array()}, {"missed", Json::array()}}));
  EXPECT_TRUE(events_named("alarms-missed").empty());
  // A sticky window's focus does not take them.
  platform.deliver({WindowEventKind::Focused, "sticky-x", 0, 0, 0, 0, true});
  EXPECT_TRUE(events_named("alarms-missed").empty());

  platform.deliver({WindowEventKind::Focused, "main", 0, 0, 0, 0, true});
  const auto handed = events_named("alarms-missed");
  ASSERT_EQ(handed.size(), 1u);
  // The first focus of "main" receives the missed ids in order.
  EXPECT_EQ(handed[0].payload, (Json{{"to", "main"}, {"missed", {"old", "old2"}}}));
  platform.deliver({WindowEventKind::Focused, "main", 0, 0, 0, 0, true});
  // A second focus gets nothing.
  EXPECT_EQ(events_named("alarms-missed").size(), 1u) << "handed over once";
}

TEST_F(SchedulerTest, NothingMissedNothingAnnounced) {
  start_at(kFakeNow, {reminder_note("soon", kFakeNow + kMinute)});
  announce_missed(ctx);
  // With nothing missed, no notification is made.
  EXPECT_TRUE(platform.notifications().empty());
}

TEST_F(SchedulerTest, EveryThirdTickWritesWhatWaits) {
  start_at(kFakeNow, {reminder_note("n1", kFakeNow + kMinute)});
  const auto file = ctx.data_folder / notes_files::kFile;
  ctx.notes->with([](NotesData& d, auto) {
    // A pending change not written yet; dirty marks it for a later tick.
    d.find("n1")->set_sticky({{"x", 10}, {"y", 20}});
    d.dirty = true;
  });
  tick_at(kFakeNow + kSecond);
  tick_at(kFakeNow + 2 * kSecond);
  // After ticks 1 and 2 the change is still only in memory.
  EXPECT_EQ(testing::read_text(file).find("\"x\":10"), std::string::npos);
  tick_at(kFakeNow + 3 * kSecond);
  // Tick 3 writes it and clears dirty.
  EXPECT_NE(testing::read_text(file).find("\"x\":10"), std::string::npos);
  EXPECT_FALSE(ctx.notes->with([](NotesData& d, auto) { return d.dirty; }));
}

}  // namespace
}  // namespace tulima
