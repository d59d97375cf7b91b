// The notes store: its commands, limits and texts, the broadcast, the file it writes and
// what happens to a file it cannot read.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/notes_store.hpp"
#include "core/settings.hpp"
#include "core/write_atomic.hpp"
#include "shell_fixture.hpp"

namespace tulima {
namespace {

namespace fs = std::filesystem;
using testing::kFakeNow;
using testing::read_text;
using testing::ShellFixture;
using testing::write_text;

// Builds a minimal valid note whose title is derived from the id. Each key in `extra` overwrites
// or adds to the defaults, so note("n1", {{"del", 5}}) is the same note with del 5.
Json note(const std::string& id, Json extra = Json::object()) {
  Json n = {{"id", id}, {"title", "Judul " + id}, {"html", "<p>isi</p>"}, {"text", "isi"}, {"del", 0}};
  for (auto& [k, v] : extra.items()) n[k] = v;
  return n;
}

// Serialises a whole store file in the shape start_with places on disk: cfg, the notes array and v
// 1.
std::string file_of(const std::vector<Json>& notes, const Json& cfg = Json::object()) {
  return Json{{"cfg", cfg}, {"notes", notes}, {"v", 1}}.dump();
}

class NotesTest : public ShellFixture {
 protected:
  fs::path file() { return ctx.data_folder / "notes.json"; }
  // Name a damaged "notes.json" is moved to, stamped with kFakeNow so a test can predict it
  // exactly.
  fs::path aside() { return ctx.data_folder / ("notes.rusak-" + std::to_string(kFakeNow) + ".json"); }
  // The shell starts with `text` as "notes.json" (nullopt: no file).
  void start_with(std::optional<std::string> text) {
    if (text) write_text(file(), *text);
    // With nullopt nothing is written, so whatever earlier calls left on disk is what the reopened
    // store reads; the tests at 289 and 332 depend on that.
    ctx.notes = NotesStore::open(ctx.data_folder, platform.now_ms());
  }
  Json load(const std::string& label = "main") {
    Response r = call("notes_load", {}, label);
    // A non-JSON response records a failure and yields a null Json, so the caller fails on content
    // rather than by a parse exception.
    EXPECT_EQ(r.kind, Response::Kind::JsonText) << r.error;
    return r.kind == Response::Kind::JsonText ? Json::parse(r.json) : Json();
  }
  // Reads the file on disk, not the store's memory, so a test can tell a written change from one
  // only held.
  Json stored() { return Json::parse(read_text(file())); }
  std::vector<std::string> ids() {
    std::vector<std::string> out;
    const Json all = load();
    // Ids come back in the order notes_load lists them.
    for (const auto& n : all["notes"]) out.push_back(n["id"]);
    return out;
  }
  std::vector<testing::FakeEvent> changes() {
    std::vector<testing::FakeEvent> out;
    // Only "notes-changed" events; any other kinds the platform recorded are skipped.
    for (auto& e : platform.events())
      if (e.event == "notes-changed") out.push_back(e);
    return out;
  }
};

// Eight malformed inputs are all refused with the same error text: a non-object, an array, an id
// that is missing, empty or non-string, an id containing a space or a non-ASCII letter, and an id
// one character over the limit.
TEST_F(NotesTest, PutRefusesWhatIsNoNoteWithItsText) {
  struct Case {
    const char* about;
    Json note;
  } cases[] = {
      {"a text", "n1"},
      {"a list", Json::array({note("n1")})},
      {"no id", {{"title", "x"}}},
      {"an empty id", note("")},
      {"a space in the id", note("a b")},
      {"41 characters", note(std::string(41, 'a'))},
      {"a number as id", {{"id", 7}}},
      {"a non-ASCII letter", note("catatän")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.about);
    EXPECT_EQ(call("note_put", {{"note", c.note}}).error, "Catatan tidak valid");
  }
  // 40 characters is accepted, so the id limit lies between the 40 accepted here and the 41
  // refused above.
  EXPECT_TRUE(call("note_put", {{"note", note(std::string(40, 'Z'))}}).ok()) << "40 characters";
  EXPECT_TRUE(call("note_put", {{"note", note("a_b-C9")}}).ok());
  // Accepted notes are listed in the order they were put.
  EXPECT_EQ(ids(), (std::vector<std::string>{std::string(40, 'Z'), "a_b-C9"}));
  // Two accepted puts give two broadcasts; the eight refused ones give none.
  EXPECT_EQ(changes().size(), 2u) << "a refused note is not broadcast";
}

TEST_F(NotesTest, ANoteOfExactlyEightMebibytesFitsAndOneByteMoreDoesNot) {
  Json n = {{"id", "big"}, {"html", ""}};
  // Size of the serialised note with an empty html, i.e. everything but the padding.
  const std::size_t shell = n.dump().size();
  // Padding html with kMaxNoteBytes - shell plain 'x' characters, which need no escaping, makes
  // the whole serialised note exactly kMaxNoteBytes long; the ASSERT checks that arithmetic.
  n["html"] = std::string(kMaxNoteBytes - shell, 'x');
  ASSERT_EQ(n.dump().size(), kMaxNoteBytes);
  EXPECT_TRUE(call("note_put", {{"note", n}}).ok());
  n["html"] = std::string(kMaxNoteBytes - shell + 1, 'x');
  EXPECT_EQ(call("note_put", {{"note", n}}).error, "Catatan terlalu besar (gambar terlalu banyak)");
  // The stored html still has the accepted length, so the oversized put changed nothing.
  EXPECT_EQ(load()["notes"][0]["html"].get_ref<const std::string&>().size(), kMaxNoteBytes - shell)
      << "the refused note leaves the stored one";
}

TEST_F(NotesTest, FiveThousandNotesAreTheMostAReplacementStillSucceeds) {
  std::vector<Json> notes;
  for (int i = 0; i < 5000; ++i) notes.push_back(note("n" + std::to_string(i)));
  start_with(file_of(notes));
  // At 5000 notes a new id is refused.
  EXPECT_EQ(call("note_put", {{"note", note("baru")}}).error, "Jumlah catatan sudah maksimum");
  // Replacing an existing id does not add a note, so it still succeeds at the limit.
  EXPECT_TRUE(call("note_put", {{"note", note("n4999", {{"title", "ganti"}})}}).ok());
  const Json s = stored();
  ASSERT_EQ(s["notes"].size(), 5000u);
  EXPECT_EQ(s["notes"][4999]["title"], "ganti") << "replaced in place";
  EXPECT_TRUE(call("note_del", {{"id", "n0"}}).ok());
  // Deleting one note brings the count to 4999, so a new id fits again.
  EXPECT_TRUE(call("note_put", {{"note", note("baru")}}).ok()) << "room again after a delete";
}

TEST_F(NotesTest, EveryChangeIsBroadcastToEveryWindowWithItsSender) {
  ASSERT_TRUE(call("note_put", {{"note", note("n1")}}, "w2").ok());
  ASSERT_TRUE(call("note_del", {{"id", "n1"}}, "main").ok());
  // Deleting an unknown id succeeds and is still broadcast, as the third event below shows.
  ASSERT_TRUE(call("note_del", {{"id", "tidakada"}}, "w1").ok()) << "an unknown id still succeeds";
  ASSERT_TRUE(call("notes_cfg", {{"cfg", {{"lang", "en"}}}}).ok());
  const auto ev = changes();
  ASSERT_EQ(ev.size(), 3u) << "settings are not broadcast";
  // An empty label means the event went to every window, not only the sender.
  for (const auto& e : ev) EXPECT_EQ(e.label, "") << "every window";
  // A put carries the stored note and a null del; a delete, below, carries a null note and the id.
  EXPECT_EQ(ev[0].payload, (Json{{"from", "w2"}, {"note", note("n1")}, {"del", nullptr}}));
  EXPECT_EQ(ev[1].payload, (Json{{"from", "main"}, {"note", nullptr}, {"del", "n1"}}));
  EXPECT_EQ(ev[2].payload, (Json{{"from", "w1"}, {"note", nullptr}, {"del", "tidakada"}}));
}

TEST_F(NotesTest, ANoteLeavingForTheTrashOrDeletedClosesItsStickyWindow) {
  platform.add_window("sticky-n1");
  platform.add_window("sticky-n2");
  ASSERT_TRUE(call("note_put", {{"note", note("n1")}}).ok());
  ASSERT_TRUE(call("note_put", {{"note", note("n2")}}).ok());
  // Putting a note whose del is 0 leaves its sticky window open.
  EXPECT_TRUE(platform.close_asks().empty()) << "a note that stays keeps its window";
  // A nonzero del moves n1 to the trash, which asks for sticky-n1 to close just as a real delete
  // does for n2.
  ASSERT_TRUE(call("note_put", {{"note", note("n1", {{"del", kFakeNow}})}}).ok());
  ASSERT_TRUE(call("note_del", {{"id", "n2"}}).ok());
  EXPECT_EQ(platform.close_asks(), (std::vector<std::string>{"sticky-n1", "sticky-n2"}));
}

TEST_F(NotesTest, TheShellKeepsTheWindowGeometryThePageItsOpenAndTop) {
  const Json geometry = {{"open", true}, {"x", 100}, {"y", 80}, {"w", 300}, {"h", 320}};
  // The stored geometry the later puts are measured against.
  start_with(file_of({note("n1", {{"st", geometry}})}));
  struct Case {
    const char* about;
    Json incoming;
    Json kept;
  } cases[] = {
      {"open false from the page", {{"open", false}}, {{"open", false}, {"x", 100}, {"y", 80}, {"w", 300}, {"h", 320}}},
      {"the page's own geometry is ignored", {{"open", true}, {"top", false}, {"x", 1}, {"w", 9}},
       {{"open", true}, {"top", false}, {"x", 100}, {"y", 80}, {"w", 300}, {"h", 320}}},
      {"st null keeps the stored st", nullptr, {{"open", true}, {"top", false}, {"x", 100}, {"y", 80}, {"w", 300}, {"h", 320}}},
      {"open null changes nothing", {{"open", nullptr}}, {{"open", true}, {"top", false}, {"x", 100}, {"y", 80}, {"w", 300}, {"h", 320}}},
  };
  // Cases run in order against the same stored note, so each expected value is the state after the
  // previous case; that is why "top": false, set by the second case, stays in every later one.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.about);
    ASSERT_TRUE(call("note_put", {{"note", note("n1", {{"st", c.incoming}})}}).ok());
    EXPECT_EQ(stored()["notes"][0]["st"], c.kept);
    // The broadcast note equals the stored one, with the merged st rather than the st the page
    // sent.
    EXPECT_EQ(changes().back().payload["note"]["st"], c.kept) << "the broadcast carries the stored note";
  }
}

TEST_F(NotesTest, TheFileIsCompactWithKeysInOrderAndKeepsUnknownFields) {
  ASSERT_TRUE(call("notes_cfg", {{"cfg", {{"vol", 70}, {"lang", "id"}}}}).ok());
  // Keys are given out of order, and there is a nested unknown object and a non-ASCII character.
  ASSERT_TRUE(call("note_put", {{"note", {{"upd", 2}, {"id", "n1"}, {"zz", {{"b", 1}, {"a", "ü"}}}, {"color", "pink"}}}}).ok());
  // Compact output, keys sorted at every level, unknown fields color and zz kept, and "ü" written
  // as UTF-8 rather than escaped.
  EXPECT_EQ(read_text(file()),
            R"({"cfg":{"lang":"id","vol":70},"notes":[{"color":"pink","id":"n1","upd":2,"zz":{"a":"ü","b":1}}],"v":1})");
  // The temporary used for the write is gone once the write succeeds.
  EXPECT_FALSE(fs::exists(ctx.data_folder / "notes.tmp"));
}

TEST_F(NotesTest, SettingsMergeTheKeysTheyAreGiven) {
  // cfg starts with keys notes_cfg is never given here: trayInfo and tpl.
  start_with(file_of({}, {{"trayInfo", true}, {"tpl", Json::array({{{"k", "u1"}, {"html", "<p>a</p>"}}})}, {"vol", 50}}));
  ASSERT_TRUE(call("notes_cfg", {{"cfg", {{"vol", 80}, {"lang", "ms"}}}}).ok());
  // Merged key by key: trayInfo and tpl untouched, vol replaced, lang added.
  EXPECT_EQ(load()["cfg"], (Json{{"trayInfo", true},
                                 {"tpl", Json::array({{{"k", "u1"}, {"html", "<p>a</p>"}}})},
                                 {"vol", 80},
                                 {"lang", "ms"}}));
  EXPECT_EQ(stored()["cfg"]["trayInfo"], true) << "written, not only kept in memory";
  // A cfg that is not an object is refused, whatever its type.
  for (const Json& bad : {Json("x"), Json::array({1}), Json(3)}) {
    SCOPED_TRACE(bad.dump());
    EXPECT_EQ(call("notes_cfg", {{"cfg", bad}}).error, "Pengaturan tidak valid");
  }
  // The refused settings left the merged vol of 80 in place.
  EXPECT_EQ(load()["cfg"]["vol"], 80);
  EXPECT_EQ(notes_lang(Json{{"lang", "ms"}}), "ms");
  // notes_lang is case-sensitive and falls back to "id" for any other value, including a
  // non-string.
  EXPECT_EQ(notes_lang(Json{{"lang", "EN"}}), "id");
  EXPECT_EQ(notes_lang(Json{{"lang", 1}}), "id");
}

TEST_F(NotesTest, AtStartNotesWithBadIdsAreDroppedAndOnlyLongOverdueRemindersAreMissed) {
  auto rem = [](std::int64_t at, Json more = Json::object()) {
    Json r = {{"at", at}, {"base", at}, {"rep", "none"}, {"done", false}};
    for (auto& [k, v] : more.items()) r[k] = v;
    return r;
  };
  // The list mixes valid ids with a bad id, a numeric id and a bare string, and sets reminders at
  // various distances around kFakeNow.
  start_with(file_of({
      note("a b"),
      note("late59", {{"rem", rem(kFakeNow - 59000)}}),
      note("late61", {{"rem", rem(kFakeNow - 61000)}}),
      note("done", {{"rem", rem(kFakeNow - 61000, {{"done", true}})}}),
      note("trash", {{"rem", rem(kFakeNow - 61000)}, {"del", kFakeNow - 1000}}),
      note("zero", {{"rem", rem(0)}}),
      note("soon", {{"rem", rem(kFakeNow + 3600000)}}),
      {{"id", 5}},
      "teks",
  }));
  // "a b", the numeric id and the bare string are dropped; the rest keep their order.
  EXPECT_EQ(ids(), (std::vector<std::string>{"late59", "late61", "done", "trash", "zero", "soon"}));
  const auto missed = ctx.notes->with([](NotesData& d, auto&&) { return d.missed; });
  // Only late61 is missed. late59 is too recent, done is finished, trash is in the trash, zero has
  // no active reminder (see the next test) and soon is in the future; the cut-off therefore lies
  // between 59 and 61 seconds before the start.
  EXPECT_EQ(missed, (std::vector<std::string>{"late61"}));
  // started_at is the time handed to NotesStore::open.
  EXPECT_EQ(ctx.notes->with([](NotesData& d, auto&&) { return d.started_at; }), kFakeNow);
}

TEST_F(NotesTest, AnActiveReminderIsANumberOfWholeMillisecondsAtLeastOne) {
  struct Case {
    Json note;
    std::optional<std::int64_t> at;
  } cases[] = {
      {note("a", {{"rem", {{"at", 1.9}}}}), 1},
      {note("a", {{"rem", {{"at", 0.9}}}}), std::nullopt},
      {note("a", {{"rem", {{"at", "5"}}}}), std::nullopt},
      {note("a", {{"rem", {{"at", 5}, {"done", "yes"}}}}), 5},
      {note("a", {{"rem", {{"at", 5}, {"done", true}}}}), std::nullopt},
      {note("a", {{"rem", {{"at", 5}}}, {"del", "1"}}), 5},
      {note("a", {{"rem", {{"at", 5}}}, {"del", 1}}), std::nullopt},
      {note("a", {{"rem", Json::array({5})}}), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.note.dump());
    // Every note here is accepted by make_stored_note, so each case tests only active_reminder.
    auto n = make_stored_note(c.note);
    ASSERT_TRUE(n.ok());
    // 1.9 truncates to 1 while 0.9 gives 0 and no reminder; only a boolean true done and a numeric
    // nonzero del turn it off, so "yes" and "1" are ignored.
    EXPECT_EQ(n.value().active_reminder(), c.at);
  }
}

// A "notes.json" the shell cannot use must never be written over by the next change.
TEST_F(NotesTest, ADamagedFileIsMovedAsideReportedOnceAndTheLastGoodCopyUsed) {
  struct Case {
    const char* about;
    std::function<void(const fs::path&)> damage;
    std::string kept;  // what the aside file holds
  } cases[] = {
      {"an opening brace only", [](const fs::path& p) { write_text(p, "{"); }, "{"},
      {"JSON but not an object", [](const fs::path& p) { write_text(p, "[1,2]"); }, "[1,2]"},
      {"not UTF-8", [](const fs::path& p) { write_text(p, "{\"notes\":[{\"id\":\"n\xff\"}]}"); }, "{\"notes\":[{\"id\":\"n\xff\"}]}"},
      {"a folder in its place", [](const fs::path& p) { fs::create_directories(p / "x"); }, ""},
  };
  // Each damage case runs twice, without and then with a "notes.prev.json" holding a good
  // generation.
  for (bool good_copy : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.about) + (good_copy ? ", with a good copy" : ", no good copy"));
      // A fresh folder each run, so no aside file or good copy from a previous case remains.
      fs::remove_all(ctx.data_folder);
      fs::create_directories(ctx.data_folder);
      const std::string good = file_of({note("n1")}, {{"lang", "ms"}});
      if (good_copy) write_text(ctx.data_folder / "notes.prev.json", good);
      c.damage(file());
      // nullopt leaves the damaged entry as it is, for the store to find when it opens.
      start_with(std::nullopt);

      ASSERT_TRUE(fs::exists(aside())) << "kept aside under its dated name";
      // The folder case has no text to compare, so only the existence of the aside path is
      // checked.
      if (!c.kept.empty()) EXPECT_EQ(read_text(aside()), c.kept);
      // A sticky window's load does not take the report, so it is still there for the next window.
      EXPECT_EQ(load("sticky-n1").count("aside"), 0u) << "a sticky window does not take the report";
      const Json first = load("w3");
      // The report names the aside file and whether the good copy was restored.
      EXPECT_EQ(first["aside"], (Json{{"file", aside().filename().string()}, {"restored", good_copy}}));
      EXPECT_EQ(load().count("aside"), 0u) << "reported once";
      if (good_copy) {
        EXPECT_EQ(first["notes"].size(), 1u);
        EXPECT_EQ(first["cfg"], (Json{{"lang", "ms"}}));
        // The good copy is written back immediately, not on the next change.
        EXPECT_EQ(read_text(file()), good) << "the good copy is written back at once";
      } else {
        EXPECT_TRUE(first["notes"].empty());
        // Without a good copy, no new "notes.json" is created.
        EXPECT_FALSE(fs::exists(file()));
      }
      ASSERT_TRUE(call("note_put", {{"note", note("n2")}}).ok());
      // The aside file survives the next write beside it.
      EXPECT_TRUE(fs::exists(aside())) << "the next change writes beside it, not over it";
    }
  }
}

TEST_F(NotesTest, AMissingFileStartsEmptyAndWritesNothing) {
  start_with(std::nullopt);
  const Json r = load();
  // A missing file gives an empty cfg, no notes and the current time.
  EXPECT_EQ(r, (Json{{"cfg", Json::object()}, {"notes", Json::array()}, {"now", kFakeNow}}));
  EXPECT_FALSE(fs::exists(file()));
  // A missing file is not damage, so nothing is set aside.
  EXPECT_FALSE(ctx.notes->aside());
  platform.set_now(kFakeNow + 5);
  EXPECT_EQ(load()["now"], kFakeNow + 5) << "now is the shell's clock at the call";
}

TEST_F(NotesTest, EachWriteKeepsTheGenerationBeforeAsTheLastGoodCopy) {
  ASSERT_TRUE(call("note_put", {{"note", note("n1")}}).ok());
  // The first write has no earlier generation, so there is no "notes.prev.json" yet.
  EXPECT_FALSE(fs::exists(ctx.data_folder / "notes.prev.json")) << "nothing before the first write";
  const std::string first = read_text(file());
  ASSERT_TRUE(call("note_put", {{"note", note("n2")}}).ok());
  // The second write rotates the first generation into the good copy.
  EXPECT_EQ(read_text(ctx.data_folder / "notes.prev.json"), first);
  EXPECT_FALSE(fs::exists(ctx.data_folder / "notes.prev.tmp"));
  // A damaged file is never made the good copy.
  write_text(file(), "{kaputt");
  // The store reopens on a damaged file, which it moves aside instead of keeping.
  start_with(std::nullopt);
  const std::string before = read_text(ctx.data_folder / "notes.prev.json");
  ASSERT_TRUE(call("note_put", {{"note", note("n3")}}).ok());
  // The next write finds no readable "notes.json" to rotate, so the good copy keeps the older
  // generation.
  EXPECT_EQ(read_text(ctx.data_folder / "notes.prev.json"), before);
}

TEST_F(NotesTest, AFailedWriteReportsTheSystemTextAndKeepsTheChangeForTheNextWrite) {
  // A directory with a child where the temporary must go, so creating the temporary fails.
  fs::create_directories(ctx.data_folder / "notes.tmp" / "x");  // the temporary cannot be made
  for (const auto& r : {call("note_put", {{"note", note("n1")}}), call("note_del", {{"id", "n0"}}),
                        call("notes_cfg", {{"cfg", {{"vol", 10}}}})}) {
    // rfind(prefix, 0) == 0 tests that the error starts with the prefix; the next check requires
    // the system's text to follow it.
    EXPECT_EQ(r.error.rfind("Catatan tidak bisa disimpan: ", 0), 0u) << r.error;
    EXPECT_GT(r.error.size(), std::string("Catatan tidak bisa disimpan: ").size());
  }
  // A failed write broadcasts nothing, not even for changes already applied in memory.
  EXPECT_TRUE(changes().empty()) << "nothing is broadcast";
  fs::remove_all(ctx.data_folder / "notes.tmp");
  // Once the obstacle is gone, the next write also carries the changes the failed writes kept: n1
  // and vol 10. The note_del of unknown n0 removed nothing, so two notes result.
  ASSERT_TRUE(call("note_put", {{"note", note("n2")}}).ok());
  const Json s = stored();
  EXPECT_EQ(s["notes"].size(), 2u);
  EXPECT_EQ(s["cfg"]["vol"], 10);
}

// The process is killed in the middle of writing the file: what is on disk still loads.
TEST_F(NotesTest, AKillDuringAWriteLeavesALoadableFile) {
  // A large first generation, so the half-written replacement clearly differs from it.
  ASSERT_TRUE(call("note_put", {{"note", note("n1", {{"html", std::string(200000, 'a')}})}}).ok());
  const std::string before = read_text(file());
  // The write that dies happens in a forked child, so the kill does not end the test process.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Half of the new file reaches the disk, then the process dies.
    ScopedIoHooks hooks(IoHooks{io_hooks().open,
                                [](int fd, const void* buf, size_t n) {
                                  ::write(fd, buf, n / 2);
                                  ::kill(::getpid(), SIGKILL);
                                  // Never reached: the child is killed right after half the buffer
                                  // is written.
                                  return ssize_t(-1);
                                },
                                io_hooks().fsync, io_hooks().rename});
    // The child's store writes a larger note through the hooked write.
    ctx.notes->put(note("n2", {{"html", std::string(300000, 'b')}}));
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // A child that exited normally would mean the write never reached the hook.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "killed during the write";
  // The partial bytes went to the temporary, so "notes.json" is unchanged.
  EXPECT_EQ(read_text(file()), before);
  start_with(std::nullopt);
  EXPECT_FALSE(ctx.notes->aside()) << "nothing damaged";
  EXPECT_EQ(ids(), (std::vector<std::string>{"n1"}));
  // The half-written temporary from the killed child does not block the next write.
  ASSERT_TRUE(call("note_put", {{"note", note("n2")}}).ok()) << "the temporary left behind is reused";
  EXPECT_EQ(ids(), (std::vector<std::string>{"n1", "n2"}));
}

TEST_F(NotesTest, StickyStateIsReplacedInTheStoredText) {
  ASSERT_TRUE(call("note_put", {{"note", {{"id", "n1"}, {"title", "a"}, {"upd", 1}}}}).ok());
  // with hands over the store's data and a save callback; setting dirty before save makes the
  // change count as pending.
  ctx.notes->with([](NotesData& d, auto&& save) {
    StoredNote* n = d.find("n1");
    n->set_sticky({{"open", true}, {"x", 5}});
    d.dirty = true;
    EXPECT_TRUE(save().ok());
    return 0;
  });
  // st is placed among the other keys in sorted order.
  EXPECT_EQ(read_text(file()), R"({"cfg":{},"notes":[{"id":"n1","st":{"open":true,"x":5},"title":"a","upd":1}],"v":1})");
  // This time the change is only marked dirty, without save.
  ctx.notes->with([](NotesData& d, auto&&) {
    d.find("n1")->set_sticky(nullptr);
    d.dirty = true;
    return 0;
  });
  // flush writes the change left pending by the previous with call.
  ASSERT_TRUE(ctx.notes->flush().ok()) << "a pending change is written by flush";
  // A null st is written as null, not removed.
  EXPECT_EQ(stored()["notes"][0], (Json{{"id", "n1"}, {"st", nullptr}, {"title", "a"}, {"upd", 1}}));
}

TEST_F(NotesTest, AppInfoOffersNotesOnlyWithTheStore) {
  EXPECT_EQ(call("app_info").value["features"], (Json{"multiwin", "notes", "opendoc"}));
  // Without a store, "notes" disappears from features and notes commands report it unavailable.
  ctx.notes.reset();
  EXPECT_EQ(call("app_info").value["features"], (Json{"multiwin", "opendoc"}));
  EXPECT_EQ(call("notes_load").error, "Catatan belum tersedia");
}

}  // namespace
}  // namespace tulima
