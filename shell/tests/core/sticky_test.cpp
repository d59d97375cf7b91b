// Sticky-note windows on the fake platform: where and how large they open, opening and
// closing through the commands, the window events that keep their geometry, quitting with
// sticky windows open and their return at the next start.
#include <gtest/gtest.h>

#include "core/lifecycle.hpp"
#include "core/sticky.hpp"
#include "core/tray.hpp"
#include "shell_fixture.hpp"

namespace tulima {
namespace {

using testing::FakeEvent;
using testing::FakeWindow;
using testing::kFakeNow;
using testing::read_text;
using testing::write_text;

// A single primary monitor of 1920 by 1080 at the origin; the last field marks the primary
// monitor, the one the cascade picks.
const MonitorArea kScreen{0, 0, 1920, 1080, true};

// Builds a stored note whose id doubles as its title. `st` is left out entirely when null, so the
// store sees a note that has never had a window; a nonzero `del` puts the note in the trash.
Json note(const std::string& id, Json st = nullptr, double del = 0) {
  Json n = {{"id", id}, {"title", id}, {"html", "<p>isi</p>"}, {"text", "isi"}, {"color", "yellow"}, {"del", del}};
  if (!st.is_null()) n["st"] = std::move(st);
  return n;
}

// Each case runs sticky_size and then sticky_position with the resulting width and the number of
// sticky windows already open. On the 1920 wide screen a 280 px note cascades to x = 1920 - 280 -
// 40 = 1600, y = 60. Each open window moves the spot 24 left and 28 down, so with two open it is
// (1552, 116). The 5000 px case caps the width at 1200, so x = 1920 - 1200 - 40 = 680.
TEST(StickyPlacement, SizeAndPosition) {
  struct Case {
    const char* about;
    Json st;
    std::vector<MonitorArea> monitors;
    std::size_t open;
    std::pair<int, int> size;
    std::optional<std::pair<double, double>> at;
  };
  // A monitor left of the origin that is not primary, and a primary one offset right and down.
  // With these the cascade lands at x = 1920 + 1600 - 280 - 40 = 3200, y = 100 + 60 = 160.
  const MonitorArea left_secondary{-1280, 0, 1280, 1024, false};
  const MonitorArea primary_right{1920, 100, 1600, 900, true};
  const std::vector<Case> cases = {
      {"nothing stored: the first cascade place", Json::object(), {kScreen}, 0, {280, 300}, std::pair{1600.0, 60.0}},
      {"off every monitor: the cascade", {{"x", 5000}, {"y", 5000}}, {kScreen}, 0, {280, 300}, std::pair{1600.0, 60.0}},
      {"inside the tolerance", {{"x", -90}, {"y", -10}}, {kScreen}, 0, {280, 300}, std::pair{-90.0, -10.0}},
      {"too far left", {{"x", -101}, {"y", 10}}, {kScreen}, 0, {280, 300}, std::pair{1600.0, 60.0}},
      {"too far up", {{"x", 10}, {"y", -21}}, {kScreen}, 0, {280, 300}, std::pair{1600.0, 60.0}},
      {"less than 60 px inside the right edge", {{"x", 1861}, {"y", 10}}, {kScreen}, 0, {280, 300}, std::pair{1600.0, 60.0}},
      {"just inside the bottom", {{"x", 10}, {"y", 1019}}, {kScreen}, 0, {280, 300}, std::pair{10.0, 1019.0}},
      {"on a second monitor", {{"x", -1000}, {"y", 500}}, {kScreen, left_secondary}, 0, {280, 300}, std::pair{-1000.0, 500.0}},
      {"one coordinate only", {{"x", 10}}, {kScreen}, 0, {280, 300}, std::pair{1600.0, 60.0}},
      {"the third window cascades", Json::object(), {kScreen}, 2, {280, 300}, std::pair{1552.0, 116.0}},
      {"narrow and small sizes are raised", {{"w", 100}, {"h", 20}}, {kScreen}, 0, {180, 140}, std::pair{1700.0, 60.0}},
      {"huge sizes are capped", {{"w", 5000}, {"h", 5000}}, {kScreen}, 0, {1200, 1200}, std::pair{680.0, 60.0}},
      {"sizes of the wrong type", {{"w", "400"}, {"h", true}}, {kScreen}, 0, {280, 300}, std::pair{1600.0, 60.0}},
      {"the cascade stays on the screen", {{"w", 1200}}, {{0, 0, 1000, 800, true}}, 3, {1200, 300}, std::pair{0.0, 144.0}},
      {"the cascade goes to the primary monitor", Json::object(), {left_secondary, primary_right}, 0, {280, 300},
       std::pair{3200.0, 160.0}},
      {"no monitor readable: the stored place", {{"x", 7}, {"y", 8}}, {}, 0, {280, 300}, std::pair{7.0, 8.0}},
      {"no monitor readable, nothing stored: the system places it", Json::object(), {}, 0, {280, 300}, std::nullopt},
  };
  // SCOPED_TRACE tags each failure with the case text, so a failing row can be found without an
  // index.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.about);
    // The expected sizes show the rules: a missing or non-numeric w or h gives 280 by 300, small
    // values are raised to 180 by 140, and large ones are capped at 1200.
    EXPECT_EQ(sticky_size(c.st), c.size);
    // A stored place is kept only when both x and y are present and the spot lies on a monitor
    // within the tolerance shown by the cases. -90 and -10 are kept; -101, -21 and a left edge
    // only 59 px from the right edge are not. With no monitor readable the stored place is used as
    // is, or nullopt leaves placement to the system.
    EXPECT_EQ(sticky_position(c.st, c.monitors, c.size.first, c.open), c.at);
  }
}

// A label is a sticky window only when it is lowercase "sticky-" followed by at least one
// character from letters, digits, underscore and hyphen. An empty suffix, a space or a capital S
// fails.
TEST(StickyPlacement, Labels) {
  EXPECT_TRUE(is_sticky_window("sticky-n1"));
  EXPECT_TRUE(is_sticky_window("sticky-a_B-9"));
  for (const char* no : {"sticky-", "sticky-a b", "main", "w1", "presenter-main", "Sticky-n1"})
    EXPECT_FALSE(is_sticky_window(no)) << no;
}

// Installs the window event handlers before any test, so Moved, Resized and close events from the
// fake platform reach the sticky code.
class Sticky : public testing::ShellFixture {
 protected:
  Sticky() { install_window_events(ctx); }
  // The notes file must be written before NotesStore::open, since the store reads it once at open
  // with the fake clock's time.
  void start_with(const std::vector<Json>& notes) {
    write_text(ctx.data_folder / notes_files::kFile, Json{{"cfg", Json::object()}, {"notes", notes}, {"v", 1}}.dump());
    ctx.notes = NotesStore::open(ctx.data_folder, platform.now_ms());
  }
  // `st` of a note as the store holds it, and as the file on disk holds it.
  Json st(const std::string& id) {
    // "none" is a sentinel distinct from null, so a missing note can be told apart from a note
    // without `st`.
    return ctx.notes->with([&](NotesData& d, auto) { return d.find(id) ? d.find(id)->st : Json("none"); });
  }
  // Reads the file again instead of the store, so it shows only what has actually been saved; null
  // means the note has no `st`, "none" means no such note.
  Json st_on_disk(const std::string& id) {
    const Json file = Json::parse(read_text(ctx.data_folder / notes_files::kFile));
    for (const auto& n : file["notes"])
      if (n["id"] == id) return n.value("st", Json());
    return "none";
  }
  std::vector<FakeEvent> events_named(const std::string& name) {
    std::vector<FakeEvent> out;
    for (auto& e : platform.events())
      if (e.event == name) out.push_back(e);
    return out;
  }
  // Both helpers push a platform event as if the OS reported it; a resize carries zero coordinates
  // and only the new width and height.
  void move(const std::string& label, int x, int y) { platform.deliver({WindowEventKind::Moved, label, x, y}); }
  void resize(const std::string& label, int w, int h) {
    platform.deliver({WindowEventKind::Resized, label, 0, 0, w, h});
  }
};

// The stored place and size are used as given, the minimum size is 180 by 140, and the unknown key
// `keep` must survive the `open` flag being set.
TEST_F(Sticky, OpensAFramelessWindowAboveTheOthers) {
  start_with({note("n1", {{"x", 300}, {"y", 200}, {"w", 320}, {"h", 260}, {"keep", 1}})});
  const Response r = call("sticky_open", {{"id", "n1"}});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.value, nullptr);
  const auto w = platform.window("sticky-n1");
  ASSERT_TRUE(w);
  EXPECT_EQ(w->spec.title, "Catatan tempel");
  EXPECT_TRUE(w->spec.frameless);
  EXPECT_TRUE(w->spec.always_on_top);
  EXPECT_EQ(w->spec.width, 320);
  EXPECT_EQ(w->spec.height, 260);
  EXPECT_EQ(w->spec.min_width, 180);
  EXPECT_EQ(w->spec.min_height, 140);
  EXPECT_EQ(w->spec.position, (std::pair{300.0, 200.0}));
  EXPECT_EQ(w->spec.page, "index.html");
  const Json want = {{"open", true}, {"x", 300}, {"y", 200}, {"w", 320}, {"h", 260}, {"keep", 1}};
  EXPECT_EQ(st_on_disk("n1"), want) << "`open` is written at once, other keys kept";
  const auto changed = events_named("notes-changed");
  ASSERT_EQ(changed.size(), 1u);
  // An empty label means the event goes to every page. `from` is empty because this call names no
  // calling window.
  EXPECT_EQ(changed[0].label, "") << "every page learns the window is open";
  EXPECT_EQ(changed[0].payload["from"], "");
  EXPECT_EQ(changed[0].payload["note"]["st"], want);
  EXPECT_EQ(changed[0].payload["del"], nullptr);
}

// Only a literal false turns keep-above off: a string counts as on, and a missing `top` defaults
// to on.
TEST_F(Sticky, KeepAboveFollowsTheNote) {
  start_with({note("n1", {{"top", false}}), note("n2", {{"top", "ya"}}), note("n3")});
  for (const char* id : {"n1", "n2", "n3"}) ASSERT_TRUE(call("sticky_open", {{"id", id}}).ok()) << id;
  EXPECT_FALSE(platform.window("sticky-n1")->spec.always_on_top);
  EXPECT_TRUE(platform.window("sticky-n2")->spec.always_on_top) << "not a boolean: on top";
  EXPECT_TRUE(platform.window("sticky-n3")->spec.always_on_top);
  EXPECT_EQ(st("n3"), (Json{{"open", true}})) << "a note without `st` gets one";
}

// An id with a space or an empty id is rejected before any lookup, and an unknown id is reported
// separately. A failed window creation returns the platform's message unchanged.
TEST_F(Sticky, OpenErrors) {
  start_with({note("n1")});
  EXPECT_EQ(call("sticky_open", {{"id", "a b"}}).error, "Catatan tidak valid");
  EXPECT_EQ(call("sticky_open", {{"id", ""}}).error, "Catatan tidak valid");
  EXPECT_EQ(call("sticky_open", {{"id", "n9"}}).error, "Catatan tidak ditemukan");
  platform.fail_next_create("Tampilan web tidak bisa dibuat");
  EXPECT_EQ(call("sticky_open", {{"id", "n1"}}).error, "Tampilan web tidak bisa dibuat");
  // `open` is stored before creation is tried, so the failure still leaves the note marked open,
  // yet no change is announced and nothing is created.
  EXPECT_EQ(st("n1")["open"], true) << "it opens again at the next start";
  EXPECT_TRUE(events_named("notes-changed").empty());
  EXPECT_TRUE(platform.created().empty());
}

// A second open of the same note creates nothing and announces nothing; it only raises the window
// that already exists.
TEST_F(Sticky, OpeningAnOpenWindowOnlyBringsItForward) {
  start_with({note("n1")});
  ASSERT_TRUE(call("sticky_open", {{"id", "n1"}}).ok());
  ASSERT_TRUE(call("sticky_open", {{"id", "n1"}}).ok());
  EXPECT_EQ(platform.created(), (std::vector<std::string>{"sticky-n1"}));
  EXPECT_EQ(platform.brought_forward(), (std::vector<std::string>{"sticky-n1"}));
  EXPECT_EQ(events_named("notes-changed").size(), 1u);
}

TEST_F(Sticky, WindowsWithoutAPlaceCascade) {
  start_with({note("a"), note("b"), note("c")});
  for (const char* id : {"a", "b", "c"}) ASSERT_TRUE(call("sticky_open", {{"id", id}}).ok());
  const auto first = *platform.window("sticky-a")->spec.position;
  const auto third = *platform.window("sticky-c")->spec.position;
  // Two windows were open when c opened, so it sits two cascade steps from a: 2 × 24 = 48 left and
  // 2 × 28 = 56 down.
  EXPECT_EQ(third.first, first.first - 48);
  EXPECT_EQ(third.second, first.second + 56);
}

// Geometry from window events goes only into the store and marks it dirty; the file changes only
// on flush, so a drag does not rewrite it on each step.
TEST_F(Sticky, MovesAndResizesAreKeptAndWrittenLater) {
  start_with({note("n1", {{"open", true}, {"top", false}})});
  platform.add_window("sticky-n1");
  move("sticky-n1", 640, 480);
  resize("sticky-n1", 350, 220);
  // A zero size or a label that is not a sticky window or has no note is ignored. The expected
  // `st` below shows none of the three changed anything.
  resize("sticky-n1", 0, 0);  // no size known: nothing changes
  move("main", 1, 1);         // not a sticky window
  move("sticky-gone", 1, 1);  // no such note
  const Json want = {{"open", true}, {"top", false}, {"x", 640}, {"y", 480}, {"w", 350}, {"h", 220}};
  EXPECT_EQ(st("n1"), want);
  EXPECT_FALSE(st_on_disk("n1").contains("x")) << "a drag does not write the file on every step";
  EXPECT_TRUE(ctx.notes->with([](NotesData& d, auto) { return d.dirty; }));
  ASSERT_TRUE(ctx.notes->flush());
  EXPECT_EQ(st_on_disk("n1"), want);
  // A later note_put from a page keeps the shell's geometry.
  Json from_page = note("n1", {{"open", true}, {"top", true}, {"x", 1}});
  ASSERT_TRUE(call("note_put", {{"note", from_page}}).ok());
  EXPECT_EQ(st("n1"), (Json{{"open", true}, {"top", true}, {"x", 640}, {"y", 480}, {"w", 350}, {"h", 220}}));
}

// A close the platform reports on its own saves `open` false at once and does not end the loop,
// because "main" is still open.
TEST_F(Sticky, ClosedByTheUserItStaysClosed) {
  start_with({note("n1", {{"open", true}, {"x", 5}})});
  platform.add_window("main");
  platform.add_window("sticky-n1");
  platform.close_window("sticky-n1");  // e.g. the close key, after the page flushed
  EXPECT_EQ(st_on_disk("n1"), (Json{{"open", false}, {"x", 5}})) << "saved at once";
  EXPECT_FALSE(platform.loop_ended());
  // The pages learn it, or the next edit in the notes view would send `open` true again.
  const auto changed = events_named("notes-changed");
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].payload["note"]["st"], (Json{{"open", false}, {"x", 5}}));
  // A window whose note was closed already says nothing more.
  platform.add_window("sticky-n1");
  platform.close_window("sticky-n1");
  EXPECT_EQ(events_named("notes-changed").size(), 1u);
}

// Closing from another window saves and announces first, then sends the sticky window the ordinary
// close request instead of destroying it. `from` names the caller.
TEST_F(Sticky, CloseFromAnotherWindowLetsThePageFlushFirst) {
  start_with({note("n1", {{"open", true}})});
  platform.add_window("main");
  platform.add_window("sticky-n1");
  const Response r = call("sticky_close", {{"id", "n1"}}, "main");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(st_on_disk("n1"), (Json{{"open", false}}));
  const auto changed = events_named("notes-changed");
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].payload["from"], "main");
  EXPECT_EQ(changed[0].payload["note"]["st"], (Json{{"open", false}}));
  // The page gets the ordinary close request and closes its window once its edit is sent.
  EXPECT_EQ(platform.close_asks(), (std::vector<std::string>{"sticky-n1"}));
  EXPECT_TRUE(platform.window("sticky-n1"));
  // The window stays until its page answers; this answer lets it go.
  platform.answer_close("sticky-n1", false);
  EXPECT_FALSE(platform.window("sticky-n1"));
}

// When the caller is the sticky window itself, it is closed directly with no close request, since
// its page started the close.
TEST_F(Sticky, CloseFromItsOwnWindowGoesAtOnce) {
  start_with({note("n1", {{"open", true}})});
  platform.add_window("main");
  platform.add_window("sticky-n1");
  ASSERT_TRUE(call("sticky_close", {{"id", "n1"}}, "sticky-n1").ok());
  EXPECT_TRUE(platform.close_asks().empty());
  EXPECT_FALSE(platform.window("sticky-n1"));
  EXPECT_EQ(st_on_disk("n1"), (Json{{"open", false}}));
}

// An unknown note or a malformed id still succeeds without any announcement. A window already
// labelled for the unknown note is still asked to close; the malformed id reaches no window.
TEST_F(Sticky, CloseOfAnUnknownNoteOrABadId) {
  start_with({note("n1")});
  platform.add_window("main");
  platform.add_window("sticky-n9");
  EXPECT_TRUE(call("sticky_close", {{"id", "n9"}}).ok());
  EXPECT_TRUE(call("sticky_close", {{"id", "../x"}}).ok());
  EXPECT_TRUE(events_named("notes-changed").empty());
  EXPECT_EQ(platform.close_asks(), (std::vector<std::string>{"sticky-n9"})) << "a stray window still goes";
}

TEST_F(Sticky, CloseThatCannotBeSavedKeepsTheWindow) {
  start_with({note("n1", {{"open", true}})});
  platform.add_window("main");
  platform.add_window("sticky-n1");
  // A folder in place of the file: the write fails.
  std::filesystem::remove(ctx.data_folder / notes_files::kFile);
  std::filesystem::create_directory(ctx.data_folder / notes_files::kFile);
  const Response r = call("sticky_close", {{"id", "n1"}}, "main");
  EXPECT_TRUE(r.error.starts_with("Catatan tidak bisa disimpan: ")) << r.error;
  EXPECT_TRUE(events_named("notes-changed").empty());
  EXPECT_TRUE(platform.close_asks().empty());
  EXPECT_TRUE(platform.window("sticky-n1"));
}

// c is closed and d is in the trash (its `del` is set), so only a and b reopen, in the order the
// store holds them.
TEST_F(Sticky, QuitFlushesStickyWindowsAndTheyComeBack) {
  start_with({note("a", {{"open", true}, {"x", 100}, {"y", 100}}), note("b", {{"open", true}}), note("c", {{"open", false}}),
              note("d", {{"open", true}}, kFakeNow)});
  platform.set_tray(true, true);
  start_tray(ctx);
  platform.add_window("main");
  reopen_stickies(ctx);
  EXPECT_EQ(platform.created(), (std::vector<std::string>{"sticky-a", "sticky-b"})) << "in store order, not the trash";
  move("sticky-b", 900, 700);

  platform.choose_tray_item("quit");
  // Quitting asks editor windows first because they may cancel. Sticky windows are asked only
  // after the last editor window has gone, and the loop ends only after the last sticky page
  // answers.
  EXPECT_EQ(platform.close_asks(), (std::vector<std::string>{"main"})) << "editor windows first: they may cancel";
  platform.answer_close("main", false);
  // With no editor window left, every sticky page is asked to close and sends its last edit.
  EXPECT_EQ(platform.close_asks(), (std::vector<std::string>{"main", "sticky-a", "sticky-b"}));
  EXPECT_FALSE(platform.loop_ended());
  platform.answer_close("sticky-a", false);
  EXPECT_FALSE(platform.loop_ended());
  platform.answer_close("sticky-b", false);
  EXPECT_TRUE(platform.loop_ended());
  // Quitting does not clear `open`, and b's place from the move is flushed before the loop ends,
  // so both come back where they were.
  EXPECT_EQ(st_on_disk("a")["open"], true);
  EXPECT_EQ(st_on_disk("b"), (Json{{"open", true}, {"x", 900}, {"y", 700}})) << "the last place is written";

  // The next start.
  testing::FakePlatform next;
  // A fresh platform and context on the same data folder act as the next start; only the notes
  // file carries state across.
  ShellContext again(next, ctx.data_folder);
  again.notes = NotesStore::open(again.data_folder, next.now_ms());
  reopen_stickies(again);
  EXPECT_EQ(next.created(), (std::vector<std::string>{"sticky-a", "sticky-b"}));
  EXPECT_EQ(next.window("sticky-a")->spec.position, (std::pair{100.0, 100.0}));
  EXPECT_EQ(next.window("sticky-b")->spec.position, (std::pair{900.0, 700.0}));
}

TEST_F(Sticky, TheTrayAndStickyWindowsComeAfterTheFirstWindow) {
  start_with({note("a", {{"open", true}})});
  platform.set_tray(true, true);
  platform.add_window("main");
  // With a window present, tray and sticky windows wait for a timer so that window's page loads
  // first; firing the timers brings both.
  start_background(ctx);
  EXPECT_FALSE(platform.tray_items()) << "the window's page loads first";
  EXPECT_TRUE(platform.created().empty());
  platform.fire_timers();
  EXPECT_TRUE(platform.tray_items());
  EXPECT_EQ(platform.created(), (std::vector<std::string>{"sticky-a"}));

  // A hidden start: the tray is the only way in, at once; a quit under way opens no sticky window.
  testing::FakePlatform hidden;
  hidden.set_tray(true, true);
  ShellContext quiet(hidden, ctx.data_folder);
  quiet.notes = NotesStore::open(quiet.data_folder, hidden.now_ms());
  start_background(quiet);
  EXPECT_TRUE(hidden.tray_items());
  EXPECT_EQ(hidden.created(), (std::vector<std::string>{"sticky-a"}));

  testing::FakePlatform ending;
  ShellContext leaving(ending, ctx.data_folder);
  leaving.notes = NotesStore::open(leaving.data_folder, ending.now_ms());
  ending.add_window("main");
  start_background(leaving);
  // A quit that starts before the deferred timer fires stops the sticky windows from being
  // reopened.
  leaving.lifecycle.quitting = true;
  ending.fire_timers();
  EXPECT_TRUE(ending.created().empty());
}

// Cancelling a quit after some editor windows closed never reaches the sticky stage: only "main"
// and "w1" were asked, and "sticky-a" stays.
TEST_F(Sticky, ACancelledQuitLeavesStickyWindowsAlone) {
  start_with({note("a", {{"open", true}})});
  platform.add_window("main");
  platform.add_window("w1");
  platform.add_window("sticky-a");
  begin_quit(ctx);
  platform.answer_close("w1", false);
  ASSERT_TRUE(call("quit_cancel").ok());  // "main" had unsaved work and the user stayed
  EXPECT_EQ(platform.close_asks(), (std::vector<std::string>{"main", "w1"}));
  EXPECT_TRUE(platform.window("sticky-a"));
}

// The tray item makes a note whose id is "n" plus the clock in ms, with an empty title, yellow
// colour, its created time and `st` open and on top, and opens its window.
TEST_F(Sticky, TrayMakesANewStickyNote) {
  start_with({});
  platform.set_tray(true, true);
  start_tray(ctx);
  platform.choose_tray_item("sticky");
  const std::string id = "n" + std::to_string(kFakeNow);
  const auto w = platform.window("sticky-" + id);
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->spec.always_on_top);
  const Json file = Json::parse(read_text(ctx.data_folder / notes_files::kFile));
  ASSERT_EQ(file["notes"].size(), 1u);
  const Json& n = file["notes"][0];
  EXPECT_EQ(n["id"], id);
  EXPECT_EQ(n["color"], "yellow");
  EXPECT_EQ(n["title"], "");
  EXPECT_EQ(n["created"], kFakeNow);
  EXPECT_EQ(n["st"], (Json{{"open", true}, {"top", true}}));
  const auto changed = events_named("notes-changed");
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].payload["note"]["id"], id);
}

// The hidden editor window is brought forward and told through "open-notes", addressed by its
// label, which note to show.
TEST_F(Sticky, ShowInTheNotesView) {
  start_with({note("n1")});
  FakeWindow hidden;
  hidden.visible = false;
  platform.add_window("main", hidden);
  platform.add_window("sticky-n1");
  ASSERT_TRUE(call("note_show", {{"id", "n1"}}, "sticky-n1").ok());
  EXPECT_EQ(platform.brought_forward(), (std::vector<std::string>{"main"}));
  const auto shown = events_named("open-notes");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].payload, (Json{{"to", "main"}, {"id", "n1"}}));
}

// With no editor window open, one is created and the event is addressed to its label.
TEST_F(Sticky, ShowWithNoEditorWindowOpensOne) {
  start_with({note("n1")});
  platform.add_window("sticky-n1");
  ASSERT_TRUE(call("note_show", {{"id", "n1"}}, "sticky-n1").ok());
  ASSERT_EQ(platform.created().size(), 1u);
  EXPECT_EQ(events_named("open-notes").at(0).payload["to"], platform.created()[0]);
}

TEST_F(Sticky, TrashingClosesTheWindowAndRestoringDoesNotReopenIt) {
  start_with({note("n1", {{"open", true}})});
  platform.add_window("main");
  platform.add_window("sticky-n1");
  // Setting `del` through note_put trashes the note and asks its window to close. Putting it back
  // with `del` 0 and `open` false creates no window.
  ASSERT_TRUE(call("note_put", {{"note", note("n1", {{"open", false}}, kFakeNow)}}).ok());
  EXPECT_EQ(platform.close_asks(), (std::vector<std::string>{"sticky-n1"}));
  platform.answer_close("sticky-n1", false);
  ASSERT_TRUE(call("note_put", {{"note", note("n1", {{"open", false}})}}).ok());
  EXPECT_EQ(platform.created(), std::vector<std::string>{});
  EXPECT_FALSE(platform.window("sticky-n1"));
}

}  // namespace
}  // namespace tulima
