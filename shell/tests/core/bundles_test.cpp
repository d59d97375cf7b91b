// The content bundle store: the state file, boot with trial and rollback (one process
// counts a trial once; sticky-note windows never count or confirm), install and prune.
#include <gtest/gtest.h>

#include <thread>

#include "core/bundles.hpp"
#include "shell_fixture.hpp"

namespace tulima {
namespace {

namespace fs = std::filesystem;
using testing::read_text;
using testing::ShellFixture;
using testing::write_text;

// Each installed bundle's content; boot results are compared against html(version), so the page
// text itself shows which bundle was served.
std::string html(const std::string& version) { return "<!doctype html><title>Tulima " + version + "</title>"; }

// "active=2.7.0 previous=- trial=1 attempts=1 bad=[2.6.5] just_updated=1", digests checked apart.
std::string summary(const BundleState& s) {
  // Absent versions print as "-", booleans as 1 or 0, and the bad list comma-joined; digests are
  // left out and checked against html(version) after each row.
  std::string bad;
  for (const auto& b : s.bad) bad += (bad.empty() ? "" : ",") + b;
  return "active=" + s.active.value_or("-") + " previous=" + s.previous.value_or("-") +
         " trial=" + std::to_string(s.trial) + " attempts=" + std::to_string(s.attempts) + " bad=[" + bad +
         "] just_updated=" + std::to_string(s.just_updated);
}

// Each fixture calls restart() once, giving a store over data_folder/bundles with "2.6.0" as the
// built-in version; bundles not newer than that are retired on boot.
class BundleTest : public ShellFixture {
 protected:
  BundleTest() { restart(); }

  // A new process: the store's memory of handed-out trials is gone.
  void restart() { ctx.bundles = std::make_shared<BundleStore>(folder(), "2.6.0"); }
  fs::path folder() { return ctx.data_folder / "bundles"; }
  fs::path state_file() { return folder() / "state.json"; }
  BundleState state() { return ctx.bundles->state(); }
  // Written in the store's own text form, so a test can begin from any state it builds.
  void put_state(const BundleState& s) { write_text(state_file(), bundle_state_text(s)); }
  // A bundle file as installed, and the state naming it active.
  BundleState with_active(const std::string& v, std::optional<std::string> body = std::nullopt) {
    std::string bytes = body.value_or(html(v));
    write_text(folder() / (v + ".html"), bytes);
    BundleState s;
    s.active = v;
    // The digest covers exactly the bytes written, so changing the file afterwards breaks the
    // match.
    s.active_sha256 = sha256_hex(bytes);
    return s;
  }
};

// ----- the state file -----

TEST_F(BundleTest, StateFileIsTwoSpaceJsonInMemberOrder) {
  BundleState s;
  s.active = "2.7.0";
  s.active_sha256 = "ab";
  s.trial = true;
  s.attempts = 1;
  s.bad = {"2.6.9", "2.6.8"};
  EXPECT_EQ(bundle_state_text(s),
            "{\n"
            "  \"active\": \"2.7.0\",\n"
            "  \"active_sha256\": \"ab\",\n"
            "  \"previous\": null,\n"
            "  \"previous_sha256\": null,\n"
            "  \"trial\": true,\n"
            "  \"attempts\": 1,\n"
            "  \"bad\": [\n"
            "    \"2.6.9\",\n"
            "    \"2.6.8\"\n"
            "  ],\n"
            "  \"just_updated\": false\n"
            "}");
  EXPECT_EQ(parse_bundle_state(bundle_state_text(s)), s);
  // The empty bad list prints as "[]" on its member's line: the first "\"bad\": []" is found at
  // the same place as the first "\"bad\"".
  EXPECT_EQ(bundle_state_text(BundleState{}).find("\"bad\": []"), bundle_state_text(BundleState{}).find("\"bad\""));
}

TEST_F(BundleTest, AnythingNotOfTheShapeIsTheDefaultState) {
  const std::string full =
      R"({"active":"2.7.0","active_sha256":"x","previous":"2.6.5","previous_sha256":"y","trial":true,"attempts":1,"bad":["1.0.0"],"just_updated":true})";
  auto without = [&](const std::string& member) {
    Json v = Json::parse(full);
    v.erase(member);
    return v.dump();
  };
  auto with = [&](const std::string& member, Json value) {
    Json v = Json::parse(full);
    v[member] = std::move(value);
    return v.dump();
  };
  EXPECT_EQ(summary(parse_bundle_state(full)), "active=2.7.0 previous=2.6.5 trial=1 attempts=1 bad=[1.0.0] just_updated=1");
  // Each text here must parse to the default state: not JSON, not an object, trial, attempts, bad
  // or just_updated missing, or a member of the wrong type; attempts must be a whole number from 0
  // to 4294967295, so -1, 1.5, "1" and 4294967296 are all refused.
  const std::string defaults[] = {
      "", "{", "[]", "null", without("trial"), without("attempts"), without("bad"), without("just_updated"),
      with("trial", 1), with("attempts", -1), with("attempts", 4294967296LL), with("attempts", 1.5),
      with("attempts", "1"), with("bad", {"a", 1}), with("bad", "a"), with("active", 270),
      with("previous_sha256", false), with("just_updated", nullptr),
  };
  // Each must equal the default state exactly, not a partly filled one.
  for (const auto& text : defaults) EXPECT_EQ(parse_bundle_state(text), BundleState{}) << text;
  // A missing text member counts as null; the largest attempts value is accepted.
  EXPECT_EQ(parse_bundle_state(without("previous")).previous, std::nullopt);
  EXPECT_EQ(parse_bundle_state(without("previous")).active, "2.7.0");
  EXPECT_EQ(parse_bundle_state(with("attempts", 4294967295LL)).attempts, 4294967295u);
}

TEST(BundleDigest, Sha256IsLowercaseHex) {
  // Digests of known inputs, compared as lowercase hex.
  EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// ----- transitions -----

enum class Op { Boot, Ok, Failed, Rollback, Install, Restart, Tamper };
// One scripted call on the store; expect holds what that call must return, in the form noted on
// each field.
struct Step {
  Op op;
  std::string arg;     // label for Boot/Ok/Failed, version for Install/Tamper
  Json expect = nullptr;  // Boot: version booted or null; Ok: bool; Rollback/Install: null or error text
};
Step boot(std::string label, Json version) { return {Op::Boot, std::move(label), std::move(version)}; }
Step ok(std::string label, bool confirmed) { return {Op::Ok, std::move(label), confirmed}; }
Step failed(std::string label) { return {Op::Failed, std::move(label), nullptr}; }
Step rollback(Json error = nullptr) { return {Op::Rollback, "", std::move(error)}; }
Step install(std::string v, Json error = nullptr) { return {Op::Install, std::move(v), std::move(error)}; }
// Only the store object is replaced; its state file stays, as it would across a real relaunch.
Step new_process() { return {Op::Restart, "", nullptr}; }
// Appends a script to the installed file, so its bytes no longer match the recorded digest.
Step tamper(std::string v) { return {Op::Tamper, std::move(v), nullptr}; }

// 2.6.5 installed and accepted: the usual "previous" of the rows below.
const std::vector<Step> kAccepted265 = {install("2.6.5"), boot("main", "2.6.5"), ok("main", true)};

struct Row {
  const char* name;
  std::vector<Step> steps;
  std::string expect;  // summary of the final state
};

// Takes the left list by value so it can be extended and returned, letting rows write kAccepted265
// + more steps.
std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Windows labelled like sticky-a1 neither raise attempts nor confirm, yet a sticky boot in a later
// process still rolls back an unconfirmed trial; confirm returns true only from a non-sticky
// window that booted the trial version in this process.
TEST_F(BundleTest, Transitions) {
  // Reading a row, e.g. "rolls back to the built-in page": install sets trial=1, attempts=0; the
  // first boot in main raises attempts to 1; after new_process the store no longer remembers
  // handing this trial out, so a boot that finds it already attempted marks 2.7.0 bad and returns
  // nothing, the built-in page.
  const Row rows[] = {
      {"install → installed", {install("2.7.0")}, "active=2.7.0 previous=- trial=1 attempts=0 bad=[] just_updated=1"},
      {"installed → first boot puts it on trial", {install("2.7.0"), boot("main", "2.7.0")},
       "active=2.7.0 previous=- trial=1 attempts=1 bad=[] just_updated=1"},
      {"on trial → bundle_ok accepts", {install("2.7.0"), boot("main", "2.7.0"), ok("main", true), ok("main", false)},
       "active=2.7.0 previous=- trial=0 attempts=0 bad=[] just_updated=0"},
      {"on trial → next process rolls back to the built-in page",
       {install("2.7.0"), boot("main", "2.7.0"), new_process(), boot("main", nullptr)},
       "active=- previous=- trial=0 attempts=0 bad=[2.7.0] just_updated=0"},
      {"on trial → next process rolls back to the previous bundle",
       kAccepted265 + std::vector<Step>{install("2.7.0"), boot("main", "2.7.0"), new_process(), boot("main", "2.6.5")},
       "active=2.6.5 previous=- trial=0 attempts=0 bad=[2.7.0] just_updated=0"},
      {"on trial → later windows of the same process run it without counting",
       {install("2.7.0"), boot("main", "2.7.0"), boot("w1", "2.7.0"), boot("w2", "2.7.0"), ok("w2", true)},
       "active=2.7.0 previous=- trial=0 attempts=0 bad=[] just_updated=0"},
      {"sticky windows neither count nor confirm a trial",
       {install("2.7.0"), boot("sticky-a1", "2.7.0"), ok("sticky-a1", false), boot("main", "2.7.0"),
        boot("sticky-b2", "2.7.0"), ok("sticky-b2", false)},
       "active=2.7.0 previous=- trial=1 attempts=1 bad=[] just_updated=1"},
      {"a sticky window booting after an unconfirmed earlier process rolls back",
       {install("2.7.0"), boot("main", "2.7.0"), new_process(), boot("sticky-a1", nullptr)},
       "active=- previous=- trial=0 attempts=0 bad=[2.7.0] just_updated=0"},
      {"a process that did not boot the trial cannot confirm it",
       {install("2.7.0"), ok("main", false), boot("main", "2.7.0"), new_process(), ok("main", false)},
       "active=2.7.0 previous=- trial=1 attempts=1 bad=[] just_updated=1"},
      {"on trial → bundle_failed rolls back",
       kAccepted265 + std::vector<Step>{install("2.7.0"), boot("main", "2.7.0"), failed("main"), boot("main", "2.6.5")},
       "active=2.6.5 previous=- trial=0 attempts=0 bad=[2.7.0] just_updated=0"},
      {"accepted → bundle_failed rolls back", kAccepted265 + std::vector<Step>{failed("main"), boot("main", nullptr)},
       "active=- previous=- trial=0 attempts=0 bad=[2.6.5] just_updated=0"},
      {"a second window's watch over a version already rolled back keeps the good previous bundle",
       kAccepted265 + std::vector<Step>{install("2.7.0"), boot("main", "2.7.0"), boot("w1", "2.7.0"), failed("main"),
                                        failed("w1"), boot("main", "2.6.5"), boot("w1", "2.6.5")},
       "active=2.6.5 previous=- trial=0 attempts=0 bad=[2.7.0] just_updated=0"},
      {"a window on the built-in page neither confirms nor fails another window's trial",
       {boot("w1", nullptr), install("2.7.0"), boot("main", "2.7.0"), ok("w1", false), failed("w1")},
       "active=2.7.0 previous=- trial=1 attempts=1 bad=[] just_updated=1"},
      {"a window still on the previous bundle neither confirms nor fails the new one",
       kAccepted265 + std::vector<Step>{boot("w1", "2.6.5"), install("2.7.0"), boot("main", "2.7.0"), ok("w1", false),
                                        failed("w1"), ok("main", true)},
       "active=2.7.0 previous=2.6.5 trial=0 attempts=0 bad=[] just_updated=0"},
      {"accepted → a newer install keeps it as previous",
       kAccepted265 + std::vector<Step>{install("2.7.0")},
       "active=2.7.0 previous=2.6.5 trial=1 attempts=0 bad=[] just_updated=1"},
      {"reinstalling the active version keeps previous",
       kAccepted265 + std::vector<Step>{install("2.7.0"), install("2.7.0")},
       "active=2.7.0 previous=2.6.5 trial=1 attempts=0 bad=[] just_updated=1"},
      {"rolling back twice ends on the built-in page with both bad",
       kAccepted265 + std::vector<Step>{install("2.7.0"), boot("main", "2.7.0"), ok("main", true), rollback(),
                                        boot("main", "2.6.5"), rollback(), boot("main", nullptr),
                                        rollback("Sudah memakai versi bawaan aplikasi")},
       "active=- previous=- trial=0 attempts=0 bad=[2.7.0,2.6.5] just_updated=0"},
      {"an explicit install takes the version off the bad list",
       {install("2.7.0"), boot("main", "2.7.0"), failed("main"), install("2.7.0")},
       "active=2.7.0 previous=- trial=1 attempts=0 bad=[] just_updated=1"},
      {"a changed file falls back to the built-in page and is bad",
       kAccepted265 + std::vector<Step>{install("2.7.0"), tamper("2.7.0"), boot("main", nullptr), boot("w1", nullptr)},
       "active=- previous=2.6.5 trial=0 attempts=0 bad=[2.7.0] just_updated=1"},
      {"the built-in page's confirmation after a changed file clears the stale update flag",
       {install("2.7.0"), tamper("2.7.0"), boot("main", nullptr), ok("main", false)},
       "active=- previous=- trial=0 attempts=0 bad=[2.7.0] just_updated=0"},
      {"an install below the active version is refused; the active one stays",
       kAccepted265 + std::vector<Step>{install("2.6.4", "Versi pembaruan lebih lama dari yang sedang dipakai"),
                                        boot("main", "2.6.5")},
       "active=2.6.5 previous=- trial=0 attempts=0 bad=[] just_updated=0"},
      {"after a rollback the version rolled back from installs again",
       kAccepted265 + std::vector<Step>{install("2.7.0"), boot("main", "2.7.0"), failed("main"), install("2.7.0")},
       "active=2.7.0 previous=2.6.5 trial=1 attempts=0 bad=[] just_updated=1"},
      {"an install with a version that is not semantic is refused",
       {install("../x", "Versi pembaruan tidak valid"), install("2.7", "Versi pembaruan tidak valid")},
       "active=- previous=- trial=0 attempts=0 bad=[] just_updated=0"},
      {"bundle_failed and rollback with nothing active",
       {failed("main"), rollback("Sudah memakai versi bawaan aplikasi"), boot("main", nullptr)},
       "active=- previous=- trial=0 attempts=0 bad=[] just_updated=0"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row starts from an empty data folder and a fresh store, so rows do not see each other's
    // files.
    fs::remove_all(ctx.data_folder);
    restart();
    for (std::size_t i = 0; i < row.steps.size(); ++i) {
      const Step& st = row.steps[i];
      SCOPED_TRACE("step " + std::to_string(i));
      switch (st.op) {
        case Op::Boot: {
          // boot returns the page text to serve, or nothing when the window should show the
          // built-in page.
          auto got = ctx.bundles->boot(st.arg);
          // A null expectation means the built-in page; otherwise the exact page of that version.
          Json want = st.expect.is_null() ? Json() : Json(html(st.expect.get<std::string>()));
          EXPECT_EQ(got ? Json(*got) : Json(), want);
          break;
        }
        // confirm returns whether this call accepted a trial, so a second confirmation of an
        // accepted bundle expects false.
        case Op::Ok: EXPECT_EQ(ctx.bundles->confirm(st.arg), st.expect.get<bool>()); break;
        case Op::Failed: ctx.bundles->failed(st.arg); break;
        case Op::Rollback: {
          Status s = ctx.bundles->rollback();
          // A refusal is compared by its exact error text.
          EXPECT_EQ(s.ok() ? Json() : Json(s.error()), st.expect);
          break;
        }
        case Op::Install: {
          // Installs always carry html(version), which lets the digest checks below recompute what
          // was stored.
          Status s = ctx.bundles->install(st.arg, html(st.arg));
          EXPECT_EQ(s.ok() ? Json() : Json(s.error()), st.expect);
          break;
        }
        case Op::Restart: restart(); break;
        case Op::Tamper: write_text(folder() / (st.arg + ".html"), html(st.arg) + "<script>x()</script>"); break;
      }
    }
    BundleState s = state();
    EXPECT_EQ(summary(s), row.expect);
    // A digest carried over from an earlier install, such as previous_sha256, must still match
    // that version's page.
    if (s.active) EXPECT_EQ(s.active_sha256, sha256_hex(html(*s.active)));
    if (s.previous) EXPECT_EQ(s.previous_sha256, sha256_hex(html(*s.previous)));
  }
}

// With nothing installed, boot, confirm, failed and rollback all answer without writing, so the
// bundles folder is never created.
TEST_F(BundleTest, FreshInstallWritesNothing) {
  EXPECT_EQ(call("bundle_boot").value, Json());
  EXPECT_EQ(call("bundle_ok").value, false);
  EXPECT_EQ(call("bundle_failed").value, Json());
  EXPECT_EQ(call("bundle_rollback").error, "Sudah memakai versi bawaan aplikasi");
  EXPECT_FALSE(fs::exists(folder()));
}

TEST_F(BundleTest, TrialThroughTheCommands) {
  ASSERT_TRUE(ctx.bundles->install("2.7.0", html("2.7.0")).ok());
  // A boot through the command layer starts the trial like a direct boot: attempts goes from 0 to
  // 1.
  EXPECT_EQ(call("bundle_boot").value, html("2.7.0"));
  EXPECT_EQ(state().attempts, 1u);
  EXPECT_FALSE(ctx.just_updated);
  // A sticky window's confirmation is refused and leaves ctx.just_updated untouched.
  EXPECT_EQ(call("bundle_ok", {}, "sticky-n1").value, false);
  EXPECT_FALSE(ctx.just_updated);
  EXPECT_EQ(call("bundle_ok").value, true);
  // The accepting confirmation moves the just_updated flag from the state file into ctx, clearing
  // it in the file as the summary shows.
  EXPECT_TRUE(ctx.just_updated);
  EXPECT_EQ(summary(state()), "active=2.7.0 previous=- trial=0 attempts=0 bad=[] just_updated=0");
}

// Bundles that must not boot, each from a state that names them active.
TEST_F(BundleTest, UnusableOrRetiredBundlesAreNotBooted) {
  struct Case {
    const char* name;
    std::function<BundleState()> setup;
    bool bad;  // marked bad (else only retired)
  };
  // Versions not newer than the built-in 2.6.0, including its own pre-release, or not versions at
  // all are only retired; a missing or non-lowercase digest, a missing file or content that is not
  // UTF-8 also marks the version bad.
  const Case cases[] = {
      {"older than the built-in page", [&] { return with_active("2.5.9"); }, false},
      {"as old as the built-in page", [&] { return with_active("2.6.0"); }, false},
      {"built-in release beats its pre-release", [&] { return with_active("2.6.0-rc.1"); }, false},
      {"not a version", [&] { return with_active("banana"); }, false},
      {"no recorded digest",
       [&] {
         auto s = with_active("2.7.0");
         s.active_sha256.reset();
         return s;
       },
       true},
      {"digest in capitals",
       [&] {
         auto s = with_active("2.7.0");
         // The digest check compares against lowercase hex exactly, so the same digest in capitals
         // fails.
         for (auto& c : *s.active_sha256) c = static_cast<char>(std::toupper(c));
         return s;
       },
       true},
      {"file missing",
       [&] {
         auto s = with_active("2.7.0");
         fs::remove(folder() / "2.7.0.html");
         return s;
       },
       true},
      {"not UTF-8", [&] { return with_active("2.7.0", std::string("<p>\xC0\xAF</p>")); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(ctx.data_folder);
    restart();
    BundleState s = c.setup();
    // Every case starts mid-trial with a valid previous bundle on disk, to show boot falls back to
    // the built-in page here rather than to previous.
    s.previous = "2.6.5";
    s.trial = true;
    s.just_updated = true;
    put_state(s);
    write_text(folder() / "2.6.5.html", html("2.6.5"));
    EXPECT_EQ(ctx.bundles->boot("main"), std::nullopt);
    BundleState after = state();
    EXPECT_EQ(after.active, std::nullopt);
    EXPECT_EQ(after.active_sha256, std::nullopt);
    EXPECT_EQ(after.previous, "2.6.5") << "previous and just_updated stay";
    EXPECT_TRUE(after.just_updated);
    EXPECT_FALSE(after.trial);
    EXPECT_EQ(after.bad, c.bad ? std::vector<std::string>{*s.active} : std::vector<std::string>{});
    // The rejected bundle's file is deleted, while the previous bundle's file stays.
    EXPECT_FALSE(fs::exists(folder() / (*s.active + ".html"))) << "pruned";
    EXPECT_TRUE(fs::exists(folder() / "2.6.5.html"));
  }
}

TEST_F(BundleTest, PruneKeepsExactlyTheActiveAndPreviousBundles) {
  ASSERT_TRUE(ctx.bundles->install("2.6.5", html("2.6.5")).ok());
  // Stray files in the bundles folder; only the lowercase .html ones, including ".html" and
  // "x.html", are expected to be pruned by the next install.
  for (const char* name : {"2.5.0.html", "2.6.1.html", ".html", "x.html", "notes.txt", "2.8.0.HTML", "htm", "2.tmp"})
    write_text(folder() / name, "x");
  ASSERT_TRUE(ctx.bundles->install("2.7.0", html("2.7.0")).ok());
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder())) names.insert(e.path().filename().string());
  // Files with another extension, the uppercase .HTML included, and state.json survive.
  EXPECT_EQ(names, (std::set<std::string>{"2.6.5.html", "2.7.0.html", "state.json", "notes.txt", "2.8.0.HTML", "htm",
                                          "2.tmp"}));
  EXPECT_EQ(read_text(folder() / "2.7.0.html"), html("2.7.0")) << "stored byte for byte";
}

TEST_F(BundleTest, InstallReportsAWriteFailure) {
  // A regular file where the bundles folder belongs makes the install's writes fail.
  write_text(ctx.data_folder / "bundles", "a file where the folder should be");
  Status st = ctx.bundles->install("2.7.0", html("2.7.0"));
  ASSERT_FALSE(st.ok());
  // The failure comes back as a Status with some error text rather than as a thrown exception.
  EXPECT_FALSE(st.error().empty());
}

// The download installs from a worker thread while windows boot and confirm.
TEST_F(BundleTest, InstallsRacingWithBootsNeverLoseTheNewBundle) {
  std::atomic<bool> done{false};
  // Boots and confirms in a loop from another thread, so some intermediate versions may be
  // accepted before the next install replaces them.
  std::thread windows([&] {
    while (!done) {
      (void)ctx.bundles->boot("main");
      (void)ctx.bundles->confirm("main");
    }
  });
  // Versions 2.7.1 to 2.7.40 each rise above the one before, so no install is refused as older.
  for (int i = 1; i <= 40; ++i) {
    std::string v = "2.7." + std::to_string(i);
    ASSERT_TRUE(ctx.bundles->install(v, html(v)).ok());
  }
  // The loop is stopped and joined before the final state is read, so no boot runs while the
  // checks do.
  done = true;
  windows.join();
  BundleState s = state();
  EXPECT_EQ(s.active, "2.7.40");
  EXPECT_TRUE(s.bad.empty()) << "no window may see a half-installed bundle";
  // A window label not used before still boots the last install.
  EXPECT_EQ(ctx.bundles->boot("w1"), html("2.7.40"));
}

}  // namespace
}  // namespace tulima
