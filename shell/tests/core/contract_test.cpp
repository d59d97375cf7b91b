// The contract between the halves (contract/commands.json): every example request runs
// through the real bridge decoding and command table on the fake platform, and its reply
// or error must be exactly what the page's fakes answer from the same file.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "core/bridge_request.hpp"
#include "core/bundles.hpp"
#include "core/files.hpp"
#include "core/lifecycle.hpp"
#include "core/notes_store.hpp"
#include "core/path_handle.hpp"
#include "core/tray.hpp"
#include "shell_fixture.hpp"
#include "update_fixture.hpp"

#ifndef TULIMA_CONTRACT
#error "TULIMA_CONTRACT names contract/commands.json"
#endif

namespace tulima {
namespace {

namespace fs = std::filesystem;
using testing::read_text;
using testing::text_bytes;
using testing::write_text;

// TULIMA_CONTRACT is required at compile time; Json::parse throws if the file is missing or not
// JSON, failing the test that called it.
Json load_contract() {
  std::ifstream in(TULIMA_CONTRACT);
  return Json::parse(in);
}

// Replaces every "@DIR@" (5 characters) with dir, resuming the search just after the inserted
// text; for dir "/tmp/x", "@DIR@/a.docx" becomes "/tmp/x/a.docx".
std::string expand_text(std::string s, const std::string& dir) {
  for (auto at = s.find("@DIR@"); at != std::string::npos; at = s.find("@DIR@", at + dir.size())) s.replace(at, 5, dir);
  return s;
}

// Every "@DIR@" in every text of v, member names included.
Json expand(const Json& v, const std::string& dir) {
  // Strings are expanded and arrays and objects are walked recursively; numbers, booleans and null
  // come back unchanged.
  if (v.is_string()) return expand_text(v.get<std::string>(), dir);
  if (v.is_array()) {
    Json out = Json::array();
    for (const auto& x : v) out.push_back(expand(x, dir));
    return out;
  }
  if (v.is_object()) {
    Json out = Json::object();
    // Keys are expanded too because the "file_text", "server" and "then.files" sections use paths
    // as member names.
    for (const auto& [k, x] : v.items()) out[expand_text(k, dir)] = expand(x, dir);
    return out;
  }
  return v;
}

// A path as the contract writes it: the page's text, so a name that is not UTF-8 can be
// given as "bytes:…".
fs::path path_of(const Json& text) {
  // An unparseable path throws, which the example loop catches and reports as a fixture or send
  // failure for that example alone.
  const auto p = path_from_page(text.get<std::string>());
  if (!p) throw std::runtime_error("not a path: " + text.dump());
  return *p;
}

std::vector<fs::path> paths_of(const Json& list) {
  std::vector<fs::path> out;
  for (const auto& t : list) out.push_back(path_of(t));
  return out;
}

// One example on a fresh shell context.
class Example : public testing::ShellFixture {
 public:
  using ShellFixture::platform;
  // Example is created directly as a plain object for each example, not registered with gtest; the
  // empty TestBody is only there to satisfy the abstract base.
  void TestBody() override {}

  // Sets up a `given` fixture; the kinds are listed in the contract's "about".
  void given(const std::string& kind, const Json& v, const std::string& label) {
    if (kind == "files") {
      // Each listed path gets the same fixed two-byte content; only the file's existence and name
      // matter to the commands.
      for (const auto& p : v) write_text(path_of(p), "PK");
    } else if (kind == "file_text") {
      for (const auto& [p, text] : v.items()) write_text(path_of(Json(p)), text.get<std::string>());
    } else if (kind == "pending") {
      // Pending files and read grants are filed under the sender's label, unlike "claims", whose
      // labels come from the fixture itself.
      ctx.registry.with([&](WindowRegistryData& d) { d.pending_files[label] = paths_of(v); });
    } else if (kind == "read_grants") {
      ctx.registry.with([&](WindowRegistryData& d) { d.read_grants[label] = paths_of(v); });
    } else if (kind == "write_grants") {
      for (const auto& p : paths_of(v)) ctx.write_grants->add(p);
    } else if (kind == "claims") {
      ctx.registry.with([&](WindowRegistryData& d) {
        for (const auto& [l, ids] : v.items()) d.claims[l] = ids.get<std::vector<std::string>>();
      });
    } else if (kind == "windows") {
      for (const auto& l : v) platform.add_window(l.get<std::string>());
    } else if (kind == "state") {
      write_text(ctx.data_folder / "state.json", v.get<std::string>());
    } else if (kind == "settings") {
      write_text(ctx.data_folder / "settings.json", v.get<std::string>());
    } else if (kind == "bundle") {
      // Install must succeed; a non-empty "booted_by" then records that the bundle was booted by
      // the given version.
      const std::string version = v.at("version").get<std::string>();
      ASSERT_TRUE(ctx.bundles->install(version, v.at("html").get<std::string>()).ok());
      if (v.value("booted_by", "") != "") ASSERT_TRUE(ctx.bundles->boot(v.at("booted_by").get<std::string>()));
    } else if (kind == "dialog") {
      // A null fixture stands for a cancelled dialog; the same answer is queued for both the open
      // and the save dialog, so either kind of command can consume it.
      const auto answer = v.is_null() ? std::optional<fs::path>() : std::optional<fs::path>(path_of(v));
      platform.answer_open(answer);
      platform.answer_save(answer);
    } else if (kind == "create_fails") {
      platform.fail_next_create(v.get<std::string>());
    } else if (kind == "url_fails") {
      // The fixture says whether opening fails, so true here makes open_url return false.
      platform.answer_url(!v.get<bool>());
    } else if (kind == "notes") {
      // "notes.json" as the shell finds it at start.
      write_text(ctx.data_folder / notes_files::kFile, v.get<std::string>());
      // The store is reopened after the file is written so it starts from that content, as at
      // start-up.
      ctx.notes = NotesStore::open(ctx.data_folder, platform.now_ms());
    } else if (kind == "ringing") {
      ctx.notes->with([&](NotesData& d, auto) { d.ringing = v.get<std::vector<std::string>>(); });
    } else if (kind == "tray") {
      // Tray creation is allowed and "shown" comes from the fixture; start_tray must come after
      // set_tray so it can create the tray.
      platform.set_tray(true, v.get<bool>());
      start_tray(ctx);
    } else if (kind == "monitors") {
      std::vector<MonitorArea> ms;
      for (const auto& m : v)
        ms.push_back({m.at("left").get<int>(), m.at("top").get<int>(), m.at("width").get<int>(),
                      m.at("height").get<int>(), m.at("primary").get<bool>()});
      platform.set_monitors(std::move(ms));
    } else if (kind == "autostart") {
      platform.set_autostart_entry(path_of(v));
    } else if (kind == "print") {
      const std::string how = v.get<std::string>();
      // Only "cancelled" gives a normal false answer; any other text makes printing fail with an
      // error.
      platform.answer_print(how == "cancelled" ? Result<bool>(false) : Result<bool>(Error{"no printing"}));
    } else if (kind == "server") {
      for (const auto& [url, answer] : v.items())
        platform.serve(url, {answer.at("status").get<long>(), answer.at("body").get<std::string>()});
    } else if (kind == "quitting") {
      if (v.get<bool>()) begin_quit(ctx);
    } else {
      // FAIL() is fatal only within given(); the example loop checks HasFatalFailure afterwards to
      // skip sending.
      FAIL() << "unknown fixture kind " << kind;
    }
  }

  // The request as the bridge would hand it over: JSON `args` as the body text (absent =
  // no body), or a raw `body` with `headers`.
  Response send_example(const std::string& name, const Json& ex, const std::string& label) {
    RawRequest raw;
    raw.name = name;
    raw.label = label;
    if (ex.contains("headers"))
      for (const auto& [k, v] : ex["headers"].items()) raw.headers[k] = v.get<std::string>();
    // A "body" makes the request binary with that text as its bytes; otherwise the args are sent
    // as JSON text, and missing or null args mean no body at all.
    if (ex.contains("body")) {
      raw.binary = true;
      raw.body.push_back(text_bytes(ex["body"].get<std::string>()));
    } else if (ex.contains("args") && !ex["args"].is_null()) {
      raw.body.push_back(text_bytes(ex["args"].dump()));
    }
    return run(std::move(raw));
  }

  // The same pool serves both executor roles; if the runner never calls back, the "<no reply>"
  // error cannot match any expected reply.
  Response run(RawRequest raw) {
    std::optional<Response> out;
    RequestRunner runner(ctx, table, pool, pool);
    runner.handle(std::move(raw), [&](Response r) { out = std::move(r); });
    return out.value_or(Response::fail("<no reply>"));
  }

  // Must run before given(): grant and bundle stores, update settings and test keys, and the
  // window event handler are all in place before fixtures use them.
  void setup() {
    ctx.write_grants = GrantStore::in_folder(ctx.data_folder);
    ctx.bundles = std::make_shared<BundleStore>(ctx.data_folder / "bundles", ctx.config.content_version);
    ctx.config.update_origin = "https://update.test";
    ctx.config.bundle_key = testing::test_key_file("bundle_test.pub");
    ctx.config.installer_key = testing::to_base64(testing::test_key_file("installer_test.pub"));
    install_window_events(ctx);
  }

  const fs::path& folder() const { return dir.path(); }
};

// The check runs both ways: every contract entry needs a command with the same mode and at least
// one example, and every command needs an entry.
TEST(Contract, EveryCommandHasExamplesAndEveryEntryNamesACommand) {
  const Json contract = load_contract();
  const auto table = make_command_table();
  std::set<std::string> listed;
  for (const auto& [name, entry] : contract.at("commands").items()) {
    listed.insert(name);
    const CommandSpec* spec = table.find(name);
    EXPECT_NE(spec, nullptr) << name << " is in the contract but no command";
    if (!spec) continue;
    EXPECT_EQ(entry.at("mode"), spec->mode == Mode::Async ? "async" : "sync") << name;
    EXPECT_FALSE(entry.at("examples").empty()) << name;
  }
  for (const auto& name : table.names()) EXPECT_TRUE(listed.count(name)) << name << " has no entry in the contract";
}

// Each example gets a fresh fixture and its own folder, so files and state never carry over
// between examples.
TEST(Contract, EveryExampleGetsExactlyItsReply) {
  const Json contract = load_contract();
  for (const auto& [name, entry] : contract.at("commands").items()) {
    int n = 0;
    for (const Json& raw_example : entry.at("examples")) {
      Example fx;
      fx.setup();
      const Json ex = expand(raw_example, fx.folder().string());
      SCOPED_TRACE(name + " example " + std::to_string(n++) + ": " + ex.value("about", ""));
      const std::string label = ex.value("label", "main");
      // The sender window exists before the fixtures run, so fixtures and commands that look up
      // the sender find it at outer position (100, 100).
      testing::FakeWindow sender;
      sender.outer = {100, 100};
      fx.platform.add_window(label, sender);
      try {
        if (ex.contains("given"))
          for (const auto& [kind, v] : ex["given"].items()) fx.given(kind, v, label);
      } catch (const std::exception& e) {
        ADD_FAILURE() << "the fixture could not be set up: " << e.what();
        continue;
      }
      // Skips sending when an ASSERT or FAIL inside given() stopped the fixture part-way.
      if (::testing::Test::HasFatalFailure()) continue;

      Response r;
      try {
        r = fx.send_example(name, ex, label);
      } catch (const std::exception& e) {
        ADD_FAILURE() << "the example could not be sent: " << e.what();
        continue;
      }
      // An example expects exactly one of error, bytes or reply, checked in that order.
      if (ex.contains("error")) {
        EXPECT_EQ(r.kind, Response::Kind::Error) << r.value.dump();
        EXPECT_EQ(r.error, ex["error"].get<std::string>());
      } else if (ex.contains("bytes")) {
        ASSERT_EQ(r.kind, Response::Kind::Bytes) << r.error;
        EXPECT_EQ(testing::bytes_text(r.bytes), ex["bytes"].get<std::string>());
      } else {
        ASSERT_TRUE(ex.contains("reply")) << "an example needs reply, error or bytes";
        ASSERT_TRUE(r.kind == Response::Kind::Value || r.kind == Response::Kind::JsonText) << r.error;
        // A JsonText reply is parsed first, so it is compared as a JSON value and not by spacing
        // or member order.
        EXPECT_EQ(r.kind == Response::Kind::JsonText ? Json::parse(r.json) : r.value, ex["reply"]);
      }
      // What the files hold afterwards, and what must not exist.
      const Json then = ex.value("then", Json::object());
      const Json files = then.value("files", Json::object()), absent = then.value("absent", Json::array());
      for (const auto& [p, text] : files.items()) EXPECT_EQ(read_text(path_of(Json(p))), text.get<std::string>()) << p;
      for (const auto& p : absent) EXPECT_FALSE(fs::exists(path_of(p))) << p;
    }
  }
}

}  // namespace
}  // namespace tulima
