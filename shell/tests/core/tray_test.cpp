// The tray and background running on the fake platform: the menu and its language, what the
// menu items do, when a closing window is hidden instead (only with a tray icon really shown),
// and the autostart entry.
#include <gtest/gtest.h>

#include "core/autostart.hpp"
#include "core/lifecycle.hpp"
#include "core/tray.hpp"
#include "shell_fixture.hpp"

namespace tulima {
namespace {

using testing::FakeWindow;
using testing::kFakeNow;
using testing::read_text;
using testing::ShellFixture;
using testing::write_text;

// Milliseconds in one day (24 × 60 × 60 × 1000), so kFakeNow + kDay puts a reminder exactly one
// day after the fake clock.
constexpr std::int64_t kDay = 86400000;

// Builds an undeleted note with a one-off reminder ("rep" is "none") due at `at`. Each member of
// `extra` replaces the top-level member of the same name, so passing {"rem", {...}} swaps out the
// whole reminder object rather than merging into it.
Json reminder_note(const std::string& id, std::int64_t at, Json extra = Json::object()) {
  Json n = {{"id", id}, {"title", id}, {"html", ""}, {"text", ""}, {"del", 0},
            {"rem", {{"at", at}, {"base", at}, {"rep", "none"}, {"dom", 1}, {"done", false}}}};
  // Only top-level keys are assigned, so a nested "rem" in `extra` drops base, rep and dom unless
  // it repeats them.
  for (auto& [k, v] : extra.items()) n[k] = v;
  return n;
}

// Flattens a menu into its labels, writing a separator (an item with an empty id) as "-", so a
// whole menu can be compared against one vector.
std::vector<std::string> labels_of(const std::vector<TrayItem>& items) {
  std::vector<std::string> out;
  for (const auto& i : items) out.push_back(i.id.empty() ? "-" : i.label);
  return out;
}

// A shell on the fake platform; also made inside a test for each row of a table.
class TrayShell : public ShellFixture {
 public:
  // Installing window events in the constructor gives every instance the same close handling,
  // including the extra shells a table test builds per row.
  TrayShell() { install_window_events(ctx); }
  // gtest's Test::TestBody is pure virtual, so this empty body is what lets a test create a
  // TrayShell as a plain local object.
  void TestBody() override {}
  using ShellFixture::call;
  using ShellFixture::ctx;
  using ShellFixture::platform;
  // Writes a version-1 notes file holding `cfg` and `notes`, then reopens the store at the fake
  // time. Tests call this before start_tray so the tray starts with the stored language and
  // reminders.
  void start_with(const std::vector<Json>& notes, Json cfg = Json::object()) {
    write_text(ctx.data_folder / notes_files::kFile, Json{{"cfg", cfg}, {"notes", notes}, {"v", 1}}.dump());
    ctx.notes = NotesStore::open(ctx.data_folder, platform.now_ms());
  }
  // Asks the shell whether closing window `label` should only hide it. The call itself must
  // succeed, and the answer counts as true only when the value is the boolean true.
  bool keep(const std::string& label = "main") {
    Response r = call("keep_running", Json::object(), label);
    EXPECT_TRUE(r.ok()) << r.error;
    return r.value == true;
  }
  // Reads the settings from the open store, so it reflects changes not yet reread from disk.
  Json cfg() { return ctx.notes->with([](NotesData& d, auto) { return d.cfg; }); }
};

class TrayTest : public TrayShell {};

TEST_F(TrayTest, TheMenuSpeaksTheNotesLanguage) {
  // The two flags are the ones the case table below names tray_created and tray_shown.
  platform.set_tray(true, true);
  start_with({}, {{"lang", "ms"}});
  start_tray(ctx);
  EXPECT_EQ(labels_of(*platform.tray_items()), (std::vector<std::string>{"Buka Tulima", "Nota", "Nota lekat baharu", "-", "Keluar"}));
  // Changing the language through notes_cfg rebuilds the menu at once, without another start_tray.
  ASSERT_TRUE(call("notes_cfg", {{"cfg", {{"lang", "en"}}}}).ok());
  EXPECT_EQ(labels_of(*platform.tray_items()), (std::vector<std::string>{"Open Tulima", "Notes", "New sticky note", "-", "Quit"}));
  ASSERT_TRUE(call("notes_cfg", {{"cfg", {{"lang", "fr"}}}}).ok());
  // "fr" yields a third set of labels, matching neither the "en" nor the "ms" menu.
  EXPECT_EQ(labels_of(*platform.tray_items()), (std::vector<std::string>{"Buka Tulima", "Catatan", "Catatan tempel baru", "-", "Keluar"}));
}

// With no set_tray call, no menu exists at all, and a language change still answers ok.
TEST_F(TrayTest, NoTrayAtAllIsFine) {
  start_tray(ctx);
  EXPECT_FALSE(platform.tray_items());
  EXPECT_TRUE(call("notes_cfg", {{"cfg", {{"lang", "en"}}}}).ok());
}

TEST_F(TrayTest, MenuItems) {
  platform.set_tray(true, true);
  start_tray(ctx);
  FakeWindow hidden;
  hidden.visible = false;
  // main starts hidden, so "open" has to bring it forward rather than find it already in front.
  platform.add_window("main", hidden);
  platform.choose_tray_item("open");
  EXPECT_EQ(platform.brought_forward(), (std::vector<std::string>{"main"}));
  platform.choose_tray_item("notes");
  // "notes" sends exactly one event, and it is addressed to the main window.
  ASSERT_EQ(platform.events().size(), 1u);
  EXPECT_EQ(platform.events()[0].event, "open-notes");
  EXPECT_EQ(platform.events()[0].payload, (Json{{"to", "main"}}));
  // Quit asks every editor window to close (each page offers its unsaved work), never a sticky one.
  platform.add_window("w2");
  platform.add_window("sticky-n1");
  platform.choose_tray_item("quit");
  EXPECT_TRUE(quitting(ctx));
  EXPECT_EQ(platform.close_asks(), (std::vector<std::string>{"main", "w2"}));
  // The loop keeps running because the asked editor windows have not answered yet.
  EXPECT_FALSE(platform.loop_ended());
}

// With no editor window to ask, quit ends the loop straight away, and the notes file is still on
// disk afterwards.
TEST_F(TrayTest, QuitWithoutEditorWindowsEndsAtOnce) {
  platform.set_tray(true, true);
  start_with({reminder_note("n1", kFakeNow + kDay)});
  start_tray(ctx);
  platform.choose_tray_item("quit");
  EXPECT_TRUE(platform.loop_ended());
  EXPECT_TRUE(std::filesystem::exists(ctx.data_folder / notes_files::kFile));
}

TEST_F(TrayTest, WhenAClosingWindowIsKeptInTheTray) {
  const std::int64_t tomorrow = kFakeNow + kDay;
  struct Case {
    const char* about;
    bool tray_created, tray_shown;
    std::vector<Json> notes;
    Json cfg;
    std::string label;
    bool other_visible, quit;
    bool keep;
  } cases[] = {
      {"a reminder tomorrow and a tray icon shown", true, true, {reminder_note("n1", tomorrow)}, Json::object(), "main", false, false, true},
      {"no tray host: closing is closing", true, false, {reminder_note("n1", tomorrow)}, Json::object(), "main", false, false, false},
      {"no tray at all", false, false, {reminder_note("n1", tomorrow)}, Json::object(), "main", false, false, false},
      {"no reminder to come", true, true, {reminder_note("n1", kFakeNow - 1000)}, Json::object(), "main", false, false, false},
      {"a done reminder", true, true, {reminder_note("n1", tomorrow, {{"rem", {{"at", tomorrow}, {"done", true}}}})}, Json::object(), "main", false, false, false},
      {"a reminder in the trash", true, true, {reminder_note("n1", tomorrow, {{"del", kFakeNow}})}, Json::object(), "main", false, false, false},
      {"the user turned the tray off", true, true, {reminder_note("n1", tomorrow)}, {{"tray", false}}, "main", false, false, false},
      {"another office window is visible", true, true, {reminder_note("n1", tomorrow)}, Json::object(), "main", true, false, false},
      {"a second window closes when the first is hidden", true, true, {reminder_note("n1", tomorrow)}, Json::object(), "w1", false, false, true},
      {"quitting", true, true, {reminder_note("n1", tomorrow)}, Json::object(), "main", false, true, false},
      {"a sticky window", true, true, {reminder_note("n1", tomorrow)}, Json::object(), "sticky-n1", false, false, false},
  };
  // A fresh shell per row keeps the quitting state, notes and shown windows from leaking between
  // rows.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.about);
    TrayShell t;
    t.platform.set_tray(c.tray_created, c.tray_shown);
    t.start_with(c.notes, c.cfg);
    start_tray(t.ctx);
    t.platform.add_window(c.label);
    FakeWindow other;
    other.visible = c.other_visible;
    // The other window is "main" when "w1" is the one closing, otherwise it is "w1"; its
    // visibility comes from the row.
    t.platform.add_window(c.label == "w1" ? "main" : "w1", other);
    // Quitting is started before the close is asked about, which must turn a keep into a real
    // close.
    if (c.quit) begin_quit(t.ctx);
    EXPECT_EQ(t.keep(c.label), c.keep);
  }
}

TEST_F(TrayTest, TheFirstTimeANotificationExplains) {
  platform.set_tray(true, true);
  start_with({reminder_note("n1", kFakeNow + kDay)}, {{"lang", "en"}});
  start_tray(ctx);
  platform.add_window("main");
  // Asking twice must still produce exactly one notification, because the first ask sets trayInfo.
  EXPECT_TRUE(keep());
  EXPECT_TRUE(keep());
  ASSERT_EQ(platform.notifications().size(), 1u);
  EXPECT_EQ(platform.notifications()[0],
            (std::pair<std::string, std::string>{"Tulima", "Tulima keeps running in the tray so reminders can ring."}));
  EXPECT_EQ(cfg()["trayInfo"], true);
  // The flag must also have been written to the notes file on disk, not only held in memory.
  EXPECT_NE(read_text(ctx.data_folder / notes_files::kFile).find("\"trayInfo\":true"), std::string::npos);
}

TEST(AutostartEntry, LaunchesTheProgramHidden) {
  const auto text = autostart_entry_text("/opt/Tulima App/bin/tulima", "id.tulima.app");
  ASSERT_TRUE(text.ok());
  // The program path is quoted even with a space in it, and --hidden follows as a separate
  // argument.
  EXPECT_NE(text.value().find("\nExec=\"/opt/Tulima App/bin/tulima\" --hidden\n"), std::string::npos);
  EXPECT_EQ(text.value().rfind("[Desktop Entry]\n", 0), 0u);
  EXPECT_NE(text.value().find("\nIcon=id.tulima.app\n"), std::string::npos);

  // Characters special in an Exec value are escaped twice: once inside the quoted argument, then
  // again because the key's value is itself an escaped string. So a quote in /a/b"c ends up as \\"
  // in the file, one backslash becomes four, and % doubles to %%.
  struct Case {
    std::string path, exec;
  } cases[] = {
      {"/a/b\"c", "Exec=\"/a/b\\\\\"c\" --hidden"},
      {"/a/$HOME/`x`", "Exec=\"/a/\\\\$HOME/\\\\`x\\\\`\" --hidden"},
      {"/a\\b", "Exec=\"/a\\\\\\\\b\" --hidden"},
      {"/a/50%/t", "Exec=\"/a/50%%/t\" --hidden"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const auto t = autostart_entry_text(c.path, "id.tulima.app");
    ASSERT_TRUE(t.ok());
    EXPECT_NE(t.value().find("\n" + c.exec + "\n"), std::string::npos) << t.value();
  }
  // A newline in the path is refused outright rather than escaped.
  EXPECT_FALSE(autostart_entry_text("/a\nX-Evil=1", "id.tulima.app").ok()) << "a line break would add a key";
}

TEST_F(TrayTest, AutostartIsWrittenAndRemoved) {
  // The entry lives inside the fixture's own folder, so writing and removing it touches nothing
  // outside the test.
  const auto entry = dir / "config/autostart/id.tulima.app.desktop";
  platform.set_autostart_entry(entry);
  platform.set_program_path("/usr/bin/tulima");
  EXPECT_EQ(call("autostart_get").value, false);
  ASSERT_TRUE(call("autostart_set", {{"on", true}}).ok());
  EXPECT_EQ(call("autostart_get").value, true);
  // The file holds the program path that the fake platform reports, not a path passed in the call.
  EXPECT_NE(read_text(entry).find("\nExec=\"/usr/bin/tulima\" --hidden\n"), std::string::npos);
  ASSERT_TRUE(call("autostart_set", {{"on", false}}).ok());
  EXPECT_FALSE(std::filesystem::exists(entry));
  EXPECT_EQ(call("autostart_get").value, false);
  EXPECT_TRUE(call("autostart_set", {{"on", false}}).ok()) << "removing what is not there is no error";

  // A folder where the entry should go: the system's error reaches the page.
  std::filesystem::create_directories(entry);
  // A folder standing where the entry file goes makes the write fail, and the system's error text
  // must reach the caller.
  const Response r = call("autostart_set", {{"on", true}});
  EXPECT_FALSE(r.ok());
  EXPECT_FALSE(r.error.empty());
}

TEST_F(TrayTest, NoAutostartFacility) {
  // With no autostart location, reading answers false instead of failing, but turning autostart on
  // is an error.
  platform.set_autostart_entry(std::nullopt);
  EXPECT_EQ(call("autostart_get").value, false);
  EXPECT_EQ(call("autostart_set", {{"on", true}}).error, "pendaftaran mulai otomatis tidak tersedia");
}

}  // namespace
}  // namespace tulima
