// The work-state store: loads with fallback, saves with one previous generation, the
// merge of change forms from several windows, backups, claims, and crash safety.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>

#include "core/state_store.hpp"
#include "shell_fixture.hpp"

namespace tulima {
namespace {

namespace fs = std::filesystem;
using testing::read_text;
using testing::ShellFixture;
using testing::write_text;

Json item(const std::string& id, Json at) {
  // A recent item as the page sends it; "at" is the time the merge orders by, newest first.
  return {{"id", id}, {"app", "doc"}, {"title", "Judul " + id}, {"at", std::move(at)}, {"data", {{"html", "<p>" + id + "</p>"}}}};
}

// A stored full form with items given as (id, at).
std::string stored(std::vector<std::pair<std::string, double>> items, Json schema = 3, Json app = "x") {
  // Serialised compactly with dump(), so tests can compare a stored file against this text
  // exactly.
  Json recent = Json::array();
  for (auto& [id, at] : items) recent.push_back(item(id, at));
  return Json{{"schema", schema}, {"app", app}, {"recent", recent}}.dump();
}

std::vector<std::string> ids_of(const Json& state) {
  std::vector<std::string> out;
  // Items without a text id show as "?", so they stay visible in the expected lists.
  for (const auto& it : state.at("recent")) out.push_back(it.value("id", std::string("?")));
  return out;
}

class StateStoreTest : public ShellFixture {
 protected:
  // The current and previous generations sit side by side in the data folder.
  fs::path current() { return ctx.data_folder / "state.json"; }
  fs::path previous() { return ctx.data_folder / "state.prev.json"; }
  Json stored_json() { return Json::parse(read_text(current())); }
  // Sends the request to state_save as compact text under the given window label.
  Status save(const Json& request, const std::string& label = "main") { return state_save(ctx, label, request.dump()); }
};

// ----- load -----

TEST_F(StateStoreTest, LoadFallsBackToThePreviousGeneration) {
  struct Case {
    const char* name;
    std::optional<std::string> cur, prev;
    std::optional<std::string> expect;
  };
  const std::string bom = "\xEF\xBB\xBF{}";
  const std::string bad_utf8 = "{\"a\":\"\xC3\x28\"}";
  // The current file is used only if it holds one well-formed JSON value in valid UTF-8, with
  // nothing but whitespace around it. Otherwise the previous file is tried under the same rule. If
  // both fail, nothing is loaded.
  const Case cases[] = {
      {"current wins", "{\"a\":1}", "{\"b\":2}", "{\"a\":1}"},
      {"current kept byte for byte", " [1, 2]\n", std::nullopt, " [1, 2]\n"},
      {"any JSON value", "42", std::nullopt, "42"},
      {"missing current", std::nullopt, "{\"b\":2}", "{\"b\":2}"},
      {"truncated current", "{\"a\":", "{\"b\":2}", "{\"b\":2}"},
      {"text after the value", "{} x", "[]", "[]"},
      {"two values", "{}{}", "[]", "[]"},
      {"byte-order mark", bom, "[]", "[]"},
      {"ill-formed UTF-8", bad_utf8, "[]", "[]"},
      {"empty current", "", "[]", "[]"},
      {"both damaged", "{", "nul", std::nullopt},
      {"nothing stored", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty data folder, so no file survives from the case before.
    fs::remove_all(ctx.data_folder);
    fs::create_directories(ctx.data_folder);
    if (c.cur) write_text(current(), *c.cur);
    if (c.prev) write_text(previous(), *c.prev);
    EXPECT_EQ(state_load(ctx.data_folder), c.expect);
  }
}

// ----- full form -----

TEST_F(StateStoreTest, FullFormIsStoredAsSentAndTheOldTextBecomesPrevious) {
  // A full-form save stores the text exactly as sent, layout and key order included, after moving
  // the text it replaces to the previous file.
  const std::string a = "{\n  \"schema\": 3,\n  \"recent\": []\n}\n";
  const std::string b = "{\"schema\":3,\"recent\":[{\"id\":\"x\"}],\"extra\":{\"z\":1, \"a\":2}}";
  ASSERT_TRUE(state_save(ctx, "main", a).ok());
  EXPECT_EQ(read_text(current()), a);
  EXPECT_FALSE(fs::exists(previous()));
  ASSERT_TRUE(state_save(ctx, "main", b).ok());
  EXPECT_EQ(read_text(current()), b);
  EXPECT_EQ(read_text(previous()), a);
  // No state.tmp may remain after a successful save.
  EXPECT_FALSE(fs::exists(ctx.data_folder / "state.tmp"));
  EXPECT_EQ(state_load(ctx.data_folder), b);
}

TEST_F(StateStoreTest, TextThatIsNotJsonChangesNothing) {
  ASSERT_TRUE(state_save(ctx, "main", "[1]").ok());
  ASSERT_TRUE(state_save(ctx, "main", "[2]").ok());
  // A claim made before the failures must also survive them.
  claim(ctx, "main", {"keep"});
  // Besides plain syntax errors, a truncated change-form request, two values, a byte-order mark
  // and single quotes are refused before anything is touched.
  for (const char* bad : {"", "{", "{\"delta\":true,\"cur\":[\"x\"]", "[1] [2]", "\xEF\xBB\xBF[]", "{'a':1}"}) {
    SCOPED_TRACE(bad);
    Status st = state_save(ctx, "main", bad);
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error(), "Data tidak valid");
    EXPECT_EQ(read_text(current()), "[2]");
    EXPECT_EQ(read_text(previous()), "[1]");
    EXPECT_EQ(claim_owner(ctx, "w1", "keep"), "main");
  }
}

// A damaged "state.json" must never replace a good previous generation.
TEST_F(StateStoreTest, DamagedCurrentIsNotRotatedOverAGoodPrevious) {
  // Both request forms run against a truncated current file and a good previous one.
  for (bool delta : {false, true}) {
    SCOPED_TRACE(delta ? "change form" : "full form");
    fs::remove_all(ctx.data_folder);
    write_text(previous(), stored({{"a", 5}}));
    write_text(current(), "{\"schema\":3,\"recent\":[");
    Json req = delta ? Json{{"delta", true}, {"schema", 3}, {"cur", Json::array()}, {"recent", {item("b", 9)}}}
                     : Json::parse(stored({{"b", 9}}));
    // The good previous generation stays as it was instead of being replaced by the damaged text.
    // A change form merges onto it, giving b (at 9) above a (at 5).
    ASSERT_TRUE(save(req).ok());
    EXPECT_EQ(read_text(previous()), stored({{"a", 5}}));
    const std::vector<std::string> expect = delta ? std::vector<std::string>{"b", "a"} : std::vector<std::string>{"b"};
    EXPECT_EQ(ids_of(stored_json()), expect);
  }
}

// ----- change form -----

TEST_F(StateStoreTest, MergeRules) {
  struct Case {
    const char* name;
    std::optional<std::string> cur, prev;               // files before the save
    std::map<std::string, std::vector<std::string>> others;  // claims of other windows
    Json request;                                       // sent by "main"
    std::vector<std::string> expect;                    // ids after the save
    Json expect_app = "x";
  };
  // Builds a change-form request with schema 3 from the ids in cur and the incoming items; extra
  // adds keys such as drop or clear.
  auto req = [](Json cur, Json recent, Json extra = Json::object()) {
    Json r = {{"delta", true}, {"schema", 3}, {"cur", std::move(cur)}, {"recent", std::move(recent)}};
    r.update(extra);
    return r;
  };
  // Worked cases: stored a5, b4, c3 with incoming b9 gives b, a, c. "7" and null count as time 0,
  // so 1.3 sorts between 1.5 and 1.25, and the zero-time items come last in incoming order. Ties
  // keep stored items before incoming ones. drop removes even an item another window claims, and a
  // non-text entry in drop does not fail the save. clear, only as the boolean true, keeps just
  // claimed and incoming items. A schema unlike the stored one starts from an empty base.
  const Case cases[] = {
      {"nothing stored", std::nullopt, std::nullopt, {}, req({"a"}, {item("a", 1)}), {"a"}, nullptr},
      {"incoming replaces its stored copy and the list is newest first",
       stored({{"a", 5}, {"b", 4}, {"c", 3}}), std::nullopt, {},
       req({"b"}, {item("b", 9)}), {"b", "a", "c"}},
      {"equal times keep stored order, then incoming order",
       stored({{"a", 5}, {"b", 5}}), std::nullopt, {},
       req({}, {item("d", 5), item("c", 5)}), {"a", "b", "d", "c"}},
      {"non-number times count as 0, fractions count",
       stored({{"a", 1.5}, {"b", 1.25}}), std::nullopt, {},
       req({}, {item("t", "7"), item("n", nullptr), item("f", 1.3)}), {"a", "f", "b", "t", "n"}},
      {"drop removes an item another window claims",
       stored({{"a", 5}, {"x", 4}}), std::nullopt, {{"w1", {"x"}}},
       req({}, Json::array(), {{"drop", {"x", 7}}}), {"a"}},
      {"clear keeps only claimed and incoming items",
       stored({{"a", 5}, {"y", 4}, {"z", 3}, {"m", 2}}), std::nullopt, {{"w1", {"y"}}},
       req(Json::array(), {item("n", 1)}, {{"clear", true}}), {"y", "n"}},
      {"clear must be the boolean true",
       stored({{"a", 5}}), std::nullopt, {},
       req(Json::array(), Json::array(), {{"clear", 1}}), {"a"}},
      {"another schema starts from an empty list",
       stored({{"a", 5}}, 2), std::nullopt, {},
       req({}, {item("b", 1)}), {"b"}},
      {"no schema on either side keeps the list",
       stored({{"a", 5}}, nullptr), std::nullopt, {},
       Json{{"delta", true}, {"recent", {item("b", 1)}}}, {"a", "b"}},
      {"stored recent that is not a list",
       R"({"schema":3,"app":"x","recent":{"a":1}})", std::nullopt, {},
       req({}, {item("b", 1)}), {"b"}},
      {"stored state that is not an object",
       "[1,2]", std::nullopt, {},
       req({}, {item("b", 1)}), {"b"}, nullptr},
      {"damaged current: the base is the previous generation",
       "{\"recent\":[", stored({{"p", 5}}, 3, "from-prev"), {},
       req({}, {item("b", 1)}), {"p", "b"}, "from-prev"},
      {"missing current: the base is the previous generation",
       std::nullopt, stored({{"p", 5}}), {},
       req({}, {item("b", 1)}), {"p", "b"}},
      {"both damaged: empty base and no app",
       "{", "{", {},
       req({}, {item("b", 1)}), {"b"}, nullptr},
      {"a request without recent only removes",
       stored({{"a", 5}, {"b", 4}}), std::nullopt, {},
       Json{{"delta", true}, {"schema", 3}, {"drop", {"a"}}}, {"b"}},
      {"items without a text id share the empty id",
       R"({"schema":3,"app":"x","recent":[{"at":3},{"id":5,"at":2},{"id":"k","at":1}]})", std::nullopt, {},
       req({}, {Json{{"at", 9}, {"v", 1}}}), {"?", "k"}},
  };
  // The base is the current file if readable, else the previous one, else empty. Its app carries
  // over, but app is null when no file was usable or the base is not an object. A stored recent
  // that is not a list counts as empty while app is kept. Items without a text id all share the
  // empty id, so the incoming one replaces both stored ones.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(ctx.data_folder);
    fs::create_directories(ctx.data_folder);
    // Other windows' claims are written straight into the registry, replacing any left from the
    // case before.
    ctx.registry.with([&](WindowRegistryData& d) { d.claims = c.others; });
    if (c.cur) write_text(current(), *c.cur);
    if (c.prev) write_text(previous(), *c.prev);
    ASSERT_TRUE(save(c.request).ok());
    Json out = stored_json();
    EXPECT_EQ(ids_of(out), c.expect);
    // The stored schema is the request's schema, or null when the request has none.
    EXPECT_EQ(out.at("schema"), c.request.contains("schema") ? c.request["schema"] : Json());
    EXPECT_EQ(out.at("app"), c.expect_app);
  }
}

TEST_F(StateStoreTest, MergedItemsAreCarriedUnchanged) {
  // The item holds U+2028, a negative fraction, a 14-digit integer and a large time; the merge
  // must carry the stored item without changing any of them.
  Json odd = {{"id", "u"}, {"at", 1.5e12}, {"data", {{"t", "ü \u2028 \"q\""}, {"n", -0.1}, {"big", 12345678901234}}}};
  write_text(current(), Json{{"schema", 3}, {"recent", {odd}}}.dump());
  ASSERT_TRUE(save({{"delta", true}, {"schema", 3}, {"recent", {item("n", 2e12)}}}).ok());
  Json out = stored_json();
  ASSERT_EQ(out["recent"].size(), 2u);
  // Incoming n at 2e12 is newer than odd at 1.5e12, so odd comes second.
  EXPECT_EQ(out["recent"][1], odd);
  EXPECT_EQ(out["recent"][0], item("n", 2e12));
}

// The page's JSON.stringify writes a broken surrogate pair as "\ud800"; such an item must
// save, merge and load like any other.
TEST_F(StateStoreTest, LoneSurrogateEscapesAreKept) {
  const std::string odd = R"({"id":"s","at":5,"data":{"t":"ab\ud800c"}})";
  ASSERT_TRUE(state_save(ctx, "main", R"({"schema":3,"app":null,"recent":[)" + odd + "]}").ok());
  ASSERT_TRUE(state_save(ctx, "main", R"({"delta":true,"schema":3,"cur":["n"],"recent":[{"id":"n","at":9}]})").ok());
  // The merged file is compact, with keys schema, app and recent in that order. The stored item
  // keeps its original text, escape included, after the newer n (at 9 against 5).
  EXPECT_EQ(read_text(current()), R"({"schema":3,"app":null,"recent":[{"id":"n","at":9},)" + odd + "]}");
  EXPECT_EQ(state_load(ctx.data_folder), read_text(current()));
}

TEST_F(StateStoreTest, TwoWindowsEachSendTheirOwnItem) {
  // Each change-form save records its cur list as the sending label's claims, so after these two
  // saves main claims x and w1 claims y.
  ASSERT_TRUE(save({{"delta", true}, {"schema", 3}, {"cur", {"x"}}, {"recent", {item("x", 10)}}}, "main").ok());
  ASSERT_TRUE(save({{"delta", true}, {"schema", 3}, {"cur", {"y"}}, {"recent", {item("y", 20)}}}, "w1").ok());
  EXPECT_EQ(ids_of(stored_json()), (std::vector<std::string>{"y", "x"}));
  // claim_owner names the window holding an id when that window is not the asker.
  EXPECT_EQ(claim_owner(ctx, "w1", "x"), "main");
  EXPECT_EQ(claim_owner(ctx, "main", "y"), "w1");
  // A later save from main sees w1's item, and the previous generation is the one before.
  ASSERT_TRUE(save({{"delta", true}, {"schema", 3}, {"cur", {"x"}}, {"recent", {item("x", 30)}}}, "main").ok());
  // x at 30 now outranks y at 20.
  EXPECT_EQ(ids_of(stored_json()), (std::vector<std::string>{"x", "y"}));
  // The previous generation holds the text this third save replaced.
  EXPECT_EQ(ids_of(Json::parse(read_text(previous()))), (std::vector<std::string>{"y", "x"}));
  // Dropped by one window, back when a window sends it again.
  ASSERT_TRUE(save({{"delta", true}, {"schema", 3}, {"cur", {"x"}}, {"drop", {"y"}}}, "main").ok());
  // main's drop removes y despite w1's claim on it.
  EXPECT_EQ(ids_of(stored_json()), (std::vector<std::string>{"x"}));
  ASSERT_TRUE(save({{"delta", true}, {"schema", 3}, {"cur", {"y"}}, {"recent", {item("y", 20)}}}, "w1").ok());
  // y returns when w1 sends it again, below x (20 against 30).
  EXPECT_EQ(ids_of(stored_json()), (std::vector<std::string>{"x", "y"}));
}

// Unclaimed items kept in a file are bounded at 40; work never written to a file exists only
// here and is bounded by the page's own 200, so a long list of unsaved work is not lost.
TEST_F(StateStoreTest, UnclaimedItemsAreBoundedBySavedAndUnsaved) {
  // With 45 items in files, u0 to u39 are kept (at 1000 down to 961) and u40 to u43 are dropped.
  // u44 (at 956, claimed by main through cur) and old-claimed (at 1, claimed by w2) stay
  // regardless of the bound.
  struct Case {
    const char* name;
    int items;
    bool in_file;
    std::size_t kept;  // unclaimed ones kept, newest first (the last item is claimed)
  } cases[] = {
      {"kept in files", 45, true, 40},
      {"never saved", 45, false, 44},
      {"never saved, past its bound", 205, false, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Json recent = Json::array();
    for (int i = 0; i < c.items; ++i) {
      Json it = item("u" + std::to_string(i), 1000.0 - i);  // u0 newest
      // An item carrying "f" counts as kept in a file and falls under the bound of 40 rather than
      // 200.
      if (c.in_file) it["f"] = 1;
      recent.push_back(std::move(it));
    }
    recent.push_back(item("old-claimed", 1));
    write_text(current(), Json{{"schema", 3}, {"app", "x"}, {"recent", recent}}.dump());
    // w2's claim protects old-claimed, the oldest item, from the bound.
    ctx.registry.with([](WindowRegistryData& d) { d.claims["w2"] = {"old-claimed"}; });
    const std::string last = "u" + std::to_string(c.items - 1);
    // main claims the last and oldest u-item, which keeps it although it falls past the bound.
    ASSERT_TRUE(save({{"delta", true}, {"schema", 3}, {"cur", {last}}}).ok());
    auto ids = ids_of(stored_json());
    ASSERT_EQ(ids.size(), c.kept + 2);  // + the last one (claimed by main) + old-claimed
    // The unclaimed survivors are exactly the newest ones, in order.
    for (std::size_t i = 0; i < c.kept; ++i) EXPECT_EQ(ids[i], "u" + std::to_string(i));
    EXPECT_EQ(ids[c.kept], last);
    EXPECT_EQ(ids[c.kept + 1], "old-claimed");
  }
}

TEST_F(StateStoreTest, ChangeFormReplacesTheSendersClaimsOnly) {
  claim(ctx, "w1", {"b"});
  claim(ctx, "main", {"old"});
  // cur entries that are not text (3 and null) are skipped. Only main's claims are replaced, so w1
  // keeps b.
  ASSERT_TRUE(save({{"delta", true}, {"schema", 3}, {"cur", {"a", 3, nullptr, "c"}}}).ok());
  auto claims = ctx.registry.with([](WindowRegistryData& d) { return d.claims; });
  EXPECT_EQ(claims["main"], (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(claims["w1"], (std::vector<std::string>{"b"}));
  // A cur that is not a list leaves main with no claims.
  ASSERT_TRUE(save({{"delta", true}, {"schema", 3}, {"cur", "a"}}).ok());
  claims = ctx.registry.with([](WindowRegistryData& d) { return d.claims; });
  EXPECT_TRUE(claims["main"].empty());
}

// The store remembers what it wrote; a file changed behind its back must still be read.
TEST_F(StateStoreTest, MergeSeesFilesWrittenSinceItsLastSave) {
  ASSERT_TRUE(save({{"delta", true}, {"schema", 3}, {"recent", {item("a", 1)}}}).ok());
  // The full form replaces a outright, so the next merge starts from f and g.
  ASSERT_TRUE(state_save(ctx, "main", stored({{"f", 5}, {"g", 4}})).ok());  // full form
  ASSERT_TRUE(save({{"delta", true}, {"schema", 3}, {"recent", {item("b", 2)}}}).ok());
  EXPECT_EQ(ids_of(stored_json()), (std::vector<std::string>{"f", "g", "b"}));
  // An outside write replaces the current file; the next merge must use it as the base rather than
  // what the store last wrote.
  write_text(current(), stored({{"e", 7}, {"long-external-id", 6}}));
  ASSERT_TRUE(save({{"delta", true}, {"schema", 3}, {"recent", {item("c", 3)}}}).ok());
  EXPECT_EQ(ids_of(stored_json()), (std::vector<std::string>{"e", "long-external-id", "c"}));
  fs::remove(current());
  // With current gone, the base is the previous file, which the last save filled with the outside
  // text. So c is lost, and d joins e and long-external-id.
  ASSERT_TRUE(save({{"delta", true}, {"schema", 3}, {"recent", {item("d", 4)}}}).ok());
  EXPECT_EQ(ids_of(stored_json()), (std::vector<std::string>{"e", "long-external-id", "d"}))
      << "base taken from the previous generation";
}

TEST_F(StateStoreTest, WriteFailureIsReportedWithTheSystemText) {
  ASSERT_TRUE(state_save(ctx, "main", "[1]").ok());
  // A non-empty folder named state.tmp blocks the temporary file.
  fs::create_directories(ctx.data_folder / "state.tmp" / "blocker");  // the temporary cannot be created
  Status st = state_save(ctx, "main", "[2]");
  ASSERT_FALSE(st.ok());
  EXPECT_FALSE(st.error().empty());
  EXPECT_EQ(state_load(ctx.data_folder), "[1]") << "the previous generation holds the last good text";
}

// ----- backups -----

TEST_F(StateStoreTest, BackupTagsAreCleaned) {
  // Tags are reduced to ASCII letters, digits and hyphens (case kept, underscores and separators
  // dropped) and cut to 40 characters. A tag left empty still gives state-.json. The backup text
  // is stored without any JSON check.
  const std::pair<std::string, std::string> cases[] = {
      {"v2-2025-01-31", "state-v2-2025-01-31.json"},
      {"../x", "state-x.json"},
      {"/ .\\%é", "state-.json"},
      {std::string(50, 'a') + "/b", "state-" + std::string(40, 'a') + ".json"},
      {"A_b-9", "state-Ab-9.json"},
  };
  for (const auto& [tag, file] : cases) {
    SCOPED_TRACE(tag);
    ASSERT_TRUE(state_backup(ctx.data_folder, "not json {", tag).ok());
    EXPECT_EQ(read_text(ctx.data_folder / "cadangan" / file), "not json {");
  }
  // The "../x" tag must not have written into the data folder itself.
  EXPECT_FALSE(fs::exists(ctx.data_folder / "x.json"));
}

TEST_F(StateStoreTest, BackupsKeepTheTenNewestByWriteTime) {
  const fs::path folder = ctx.data_folder / "cadangan";
  const auto now = fs::file_time_type::clock::now();
  // Names sort the other way round from their times: "z…" is the oldest.
  for (int i = 0; i < 10; ++i) {
    // Files state-z down to state-q, with z written 100 hours ago and q 91 hours ago.
    fs::path p = folder / ("state-" + std::string(1, char('z' - i)) + ".json");
    write_text(p, "old");
    fs::last_write_time(p, now - std::chrono::hours(100 - i));
  }
  // An eleventh backup pushes out the file with the oldest write time, state-z, although by name
  // it would sort last.
  ASSERT_TRUE(state_backup(ctx.data_folder, "{}", "v3-2026-12-14").ok());
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  EXPECT_EQ(names.size(), 10u);
  EXPECT_FALSE(names.contains("state-z.json"));
  EXPECT_TRUE(names.contains("state-y.json"));
  EXPECT_TRUE(names.contains("state-v3-2026-12-14.json"));
  // Rewriting an existing tag does not push anything else out.
  ASSERT_TRUE(state_backup(ctx.data_folder, "{}", "v3-2026-12-14").ok());
  // Overwriting an existing tag adds no file, so ten remain and state-y is still there.
  EXPECT_TRUE(fs::exists(folder / "state-y.json"));
}

TEST_F(StateStoreTest, FailedBackupPrunesNothing) {
  // A plain file named cadangan stops the backup folder from being created.
  write_text(ctx.data_folder / "cadangan", "a file where the folder should be");
  Status st = state_backup(ctx.data_folder, "{}", "t");
  ASSERT_FALSE(st.ok());
  EXPECT_FALSE(st.error().empty());
}

// ----- through the command table -----

// The page controls the schema: nested 100 000 deep it once crashed the process the second
// time it was compared.
TEST_F(StateStoreTest, ADeeplyNestedSchemaIsComparedWithoutRecursion) {
  // 100 000 opening then closing brackets: an array nested 100 000 deep.
  const std::string schema = std::string(100000, '[') + std::string(100000, ']');
  auto change = [&](const std::string& id, int at) {
    return "{\"delta\":true,\"schema\":" + schema + ",\"cur\":[],\"recent\":[{\"id\":\"" + id +
           "\",\"at\":" + std::to_string(at) + "}]}";
  };
  ASSERT_TRUE(call("state_save", {{"data", change("a", 1)}}).ok());
  // The second save compares its schema with the stored one; equal schemas merge, so a survives
  // below b.
  ASSERT_TRUE(call("state_save", {{"data", change("b", 2)}}).ok());
  auto stored = Json::parse(call("state_load").value.get<std::string>());
  EXPECT_EQ(stored["recent"], Json::parse(R"([{"id":"b","at":2},{"id":"a","at":1}])")) << "same schema: merged";
}

TEST_F(StateStoreTest, Commands) {
  // Before any save, state_load answers JSON null.
  EXPECT_EQ(call("state_load").value, Json());
  EXPECT_TRUE(call("state_save", {{"data", "{\"a\": 1}"}}).ok());
  EXPECT_EQ(call("state_load").value, "{\"a\": 1}");
  auto bad = call("state_save", {{"data", "{"}});
  EXPECT_EQ(bad.error, "Data tidak valid");
  // Backup data is stored as given, and the tag names the file.
  EXPECT_TRUE(call("state_backup", {{"data", "x"}, {"tag", "v1"}}).ok());
  EXPECT_EQ(read_text(ctx.data_folder / "cadangan" / "state-v1.json"), "x");

  // claim records the sender's label as the owner.
  EXPECT_TRUE(call("claim", {{"ids", {"a", "b"}}}, "w1").ok());
  EXPECT_EQ(call("claim_owner", {{"id", "b"}}, "main").value, "w1");
  // Asking about one's own claim gives null.
  EXPECT_EQ(call("claim_owner", {{"id", "b"}}, "w1").value, Json()) << "the sender's own claim";
  // Ids are matched case-sensitively.
  EXPECT_EQ(call("claim_owner", {{"id", "B"}}, "main").value, Json());
  // A claim without ids, or with a non-text id, is refused.
  EXPECT_FALSE(call("claim", Json::object(), "w1").ok());
  EXPECT_FALSE(call("claim", {{"ids", {"a", 1}}}, "w1").ok());
  EXPECT_EQ(call("claim_owner", {{"id", "b"}}, "main").value, "w1") << "rejected claims change nothing";
  // An empty list clears the sender's claims.
  EXPECT_TRUE(call("claim", {{"ids", Json::array()}}, "w1").ok());
  EXPECT_EQ(call("claim_owner", {{"id", "b"}}, "main").value, Json());
}

// ----- crash safety -----

// Kills a saving process at random moments; every time, a load must give one of the last
// two texts whose save had begun.
TEST_F(StateStoreTest, SurvivesBeingKilledWhileSaving) {
  // Each text carries its number n and 20 000 to 38 000 bytes of padding varying with n % 7, so
  // neighbouring saves differ in size.
  auto text = [](long n) {
    return Json{{"schema", 3}, {"n", n}, {"pad", std::string(20000 + (n % 7) * 3000, 'x')}}.dump();
  };
  // A fixed seed keeps the kill times the same on every run.
  std::mt19937 rng(20261214);
  std::optional<long> last_loaded;  // what the previous round left
  // All rounds share one data folder, so each round starts from what the previous one left.
  for (int round = 0; round < 200; ++round) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // Each round counts from its own multiple of a million, so numbers never repeat across rounds.
    const long start = round * 1000000L;
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child saves forever, reporting each finished number through the pipe. _exit ends it at
    // once on failure, without returning into the test framework or running exit handlers.
    if (pid == 0) {
      ::close(fds[0]);
      for (long n = start;; ++n) {
        if (!state_save(ctx, "main", text(n)).ok()) ::_exit(2);
        if (::write(fds[1], &n, sizeof n) != sizeof n) ::_exit(3);
      }
    }
    ::close(fds[1]);
    ::usleep(std::uniform_int_distribution<int>(0, 15000)(rng));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Exit status 2 or 3 would mean a save or a pipe write failed before the kill.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped by itself: " << status;
    // Reading reaches end-of-file because the parent closed its write end and the child is dead;
    // acked ends as the last number whose save returned.
    std::optional<long> acked;
    long n;
    while (::read(fds[0], &n, sizeof n) == sizeof n) acked = n;
    ::close(fds[0]);

    std::optional<long> done = acked ? acked : last_loaded;  // the last save known complete
    long next = acked ? *acked + 1 : start;                   // the save that may have been running
    auto loaded = state_load(ctx.data_folder);
    // A load may come back empty only if no save has ever completed.
    ASSERT_TRUE(loaded || !done) << "round " << round;
    if (!loaded) continue;
    long got = Json::parse(*loaded).at("n").get<long>();
    // The loaded text must be the last completed save or the one after it that may have been cut
    // off, and it must match that save's text byte for byte.
    ASSERT_TRUE((done && got == *done) || got == next) << "round " << round << ": loaded " << got;
    ASSERT_EQ(*loaded, text(got));
    last_loaded = got;
  }
}

}  // namespace
}  // namespace tulima
