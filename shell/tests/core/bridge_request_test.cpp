// Requests as the bridge hands them over: what a body may hold, how it is decoded, and on
// which thread each step runs.
#include "core/bridge_request.hpp"

#include <gtest/gtest.h>

#include "core/files.hpp"
#include "core/limits.hpp"
#include "core/state_store.hpp"
#include "shell_fixture.hpp"

namespace tulima {
namespace {

using testing::text_bytes;

// Builds a request from a window labelled "main"; an empty string adds no body piece at all, which
// is how a request with no body arrives.
RawRequest raw(const std::string& name, const std::string& body, bool binary = false) {
  RawRequest r;
  r.name = name;
  r.label = "main";
  r.binary = binary;
  if (!body.empty()) r.body.push_back(text_bytes(body));
  return r;
}

// nest(n) is n openers then n closers, e.g. nest(2) is "[[]]", two deep.
std::string nest(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(BridgeRequest, BodyLimits) {
  const auto t = make_command_table();
  const std::size_t MiB = limits::kMiB;
  struct Case {
    const char* name;
    bool binary;
    std::size_t limit;
  };
  // The binary flag raises the limit only for commands taking raw bytes: save_to gets 1024 MiB as
  // bytes but 16 MiB as JSON text, while claim stays at 1 MiB either way, as does an unknown name.
  const Case cases[] = {
      {"state_save", false, 2 * 512 * MiB + MiB},   // 512 MiB of work state, escaped
      {"state_backup", false, 2 * 512 * MiB + MiB},
      {"settings_save", false, 3 * MiB},
      {"save_to", true, 1024 * MiB},
      {"save_file", true, 1024 * MiB},
      {"save_to", false, 16 * MiB},  // the bytes as a JSON array
      {"app_info", false, MiB},
      {"claim", true, MiB},
      {"no_such_command", false, MiB},
  };
  for (const auto& c : cases) EXPECT_EQ(body_limit(t, c.name, c.binary), c.limit) << c.name << c.binary;
}

TEST(BridgeRequest, JsonDepth) {
  EXPECT_EQ(json_depth("", 64), 0u);
  EXPECT_EQ(json_depth("{\"a\":[1,{\"b\":[]}]}", 64), 4u);
  // The escaped quote must not end the second string, or the brackets after it would count; only
  // the outer array and the empty object remain, giving 2.
  EXPECT_EQ(json_depth("[\"[[[[\", \"\\\"[[[\", {}]", 64), 2u) << "brackets inside strings do not count";
  EXPECT_EQ(json_depth(nest(64), 64), 64u);
  EXPECT_EQ(json_depth(nest(100000), 64), 65u) << "stops counting past the cap";
  // Closers with nothing open do not take the count below zero, so the two trailing openers reach
  // 2.
  EXPECT_EQ(json_depth("]]]][[", 64), 2u);
}

TEST(BridgeRequest, Decoding) {
  const auto t = make_command_table();
  struct Case {
    const char* what;
    RawRequest in;
    const char* error;  // nullptr = decoded
  };
  // The object is one level, so "x" holding nest(63) is 64 deep, the cap, and nest(64) is 65 and
  // refused; a lone surrogate has no UTF-8 form, so it is refused as not JSON instead of being
  // replaced.
  const std::vector<Case> cases = {
      {"no body: no arguments", raw("app_info", ""), nullptr},
      {"a JSON object", raw("claim", R"({"ids":["a"]})"), nullptr},
      {"not JSON", raw("claim", "{ids:"), kNotJson},
      {"nested as deep as allowed", raw("claim", "{\"x\":" + nest(63) + "}"), nullptr},
      {"nested deeper than allowed", raw("claim", "{\"x\":" + nest(64) + "}"), kInvalidData},
      {"nested 100 000 deep", raw("state_save", nest(100000)), kInvalidData},
      {"bigger than its command takes", raw("claim", "[" + std::string(limits::kRequest, ' ') + "]"), limits::kTooLarge},
      {"a lone surrogate no UTF-8 text can hold", raw("window_set_title", R"({"text":"a\ud800"})"), kNotJson},
      {"a key with a lone surrogate", raw("claim", R"({"\udc00":1})"), kNotJson},
      {"nested member with a lone surrogate", raw("claim", R"({"ids":["\ud800"]})"), kNotJson},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto got = decode_request(t, c.in);
    if (c.error) {
      ASSERT_FALSE(got.ok());
      EXPECT_EQ(got.error(), c.error);
    } else {
      ASSERT_TRUE(got.ok()) << got.error();
      // A request with no body still decodes to an empty object, so each accepted case here has
      // object arguments.
      EXPECT_TRUE(got.value().args.is_object());
    }
  }

  // Text members are decoded exactly; a repeated name keeps its last value, as JSON.parse does.
  const auto decoded = decode_request(t, raw("state_save", R"({"data":"{\"a\":\"\u00e9\\n\"}","x":1,"x":[2]})")).value();
  EXPECT_EQ(decoded.args, Json::parse(R"({"data":"{\"a\":\"é\\n\"}","x":[2]})"));

  // The first piece alone is not valid JSON, so this decodes only because pieces are joined before
  // parsing.
  auto parts = raw("claim", R"({"ids":)");
  parts.body.push_back(text_bytes(R"(["a","b"]})"));
  EXPECT_EQ(decode_request(t, parts).value().args["ids"], Json::array({"a", "b"})) << "pieces are joined";

  const auto bytes = decode_request(t, raw("save_to", "PK\x03\x04", true)).value();
  EXPECT_EQ(bytes.body, text_bytes("PK\x03\x04"));
  const auto json_body = decode_request(t, raw("save_to", "[80,75]")).value();
  EXPECT_EQ(json_body.body_json, Json::parse("[80,75]"));
  // A non-binary save_to body is parsed into body_json and leaves the byte body empty.
  EXPECT_FALSE(json_body.body);
  EXPECT_FALSE(decode_request(t, raw("save_to", "")).value().body_json) << "nothing sent: no body at all";
}

// What the runner does with each request, and where.
class Runner : public testing::ShellFixture {
 protected:
  Runner() : runner(ctx, table, decoder, commands) {}

  // Holds tasks until run() so a test sees which executor a step went to; run() takes the list
  // first, so tasks submitted meanwhile wait for the next call.
  struct Queue : Executor {
    void submit(std::function<void()> task) override { tasks.push_back(std::move(task)); }
    int run() {
      auto t = std::move(tasks);
      tasks.clear();
      for (auto& f : t) f();
      return static_cast<int>(t.size());
    }
    std::vector<std::function<void()>> tasks;
  };

  std::vector<Response> replies;
  std::function<void(Response)> collect() {
    return [this](Response r) { replies.push_back(std::move(r)); };
  }

  Queue decoder, commands;
  RequestRunner runner;
};

TEST_F(Runner, SmallRequestsRunAtOnceOnTheLoop) {
  runner.handle(raw("app_info", "{}"), collect());
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_TRUE(replies[0].ok());
  EXPECT_TRUE(decoder.tasks.empty());
}

TEST_F(Runner, BigRequestsAreDecodedOffTheLoopAndSyncCommandsComeBackToIt) {
  platform.hold_loop_work();
  // Enough padding that the body is decoded on the decoder queue, not inside handle.
  const std::string pad(kDecodeInline, ' ');
  runner.handle(raw("claim", "{\"ids\":[\"a\"]}" + pad), collect());
  EXPECT_TRUE(replies.empty());
  EXPECT_EQ(decoder.run(), 1);
  EXPECT_TRUE(replies.empty()) << "a sync command waits for the loop";
  EXPECT_EQ(platform.run_loop_work(), 1);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_TRUE(replies[0].ok()) << replies[0].error;

  // An async one goes from the decoder straight to the command pool.
  runner.handle(raw("state_save", R"({"data":"{}"})" + pad), collect());
  EXPECT_EQ(decoder.run(), 1);
  // No loop work: after decoding, an async command goes straight onto the commands queue.
  EXPECT_EQ(platform.run_loop_work(), 0);
  EXPECT_EQ(commands.run(), 1);
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_TRUE(replies[1].ok()) << replies[1].error;
}

TEST_F(Runner, RefusalsAnswerOnce) {
  runner.handle(raw("claim", "{\"ids\":" + nest(200) + "}" + std::string(kDecodeInline, ' ')), collect());
  decoder.run();
  runner.handle(raw("settings_save", R"({"data":")" + std::string(limits::kSettings + 1, '1') + "\"}"), collect());
  decoder.run();
  // Exactly two replies shows neither refusal was answered twice.
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_EQ(replies[0].error, kInvalidData);
  EXPECT_EQ(replies[1].error, limits::kTooLarge) << "a text argument past its own limit";
}

// The Blob that became {} and the undefined that became nothing: through the decoder, as
// the bridge sends them, a granted file is never emptied.
TEST_F(Runner, AMissingFileBodyNeverEmptiesTheFile) {
  ctx.write_grants = GrantStore::in_folder(ctx.data_folder);
  const auto target = dir / "Laporan.docx";
  testing::write_text(target, "lama");
  ctx.write_grants->add(target);
  // None of these bodies carries bytes: no body, an empty object, and JSON null.
  for (const char* body : {"", "{}", "null"}) {
    auto r = raw("save_to", body);
    // The target travels in the x-path header and was granted for writing just above.
    r.headers["x-path"] = target.string();
    runner.handle(std::move(r), collect());
    commands.run();
  }
  ASSERT_EQ(replies.size(), 3u);
  for (const auto& r : replies) EXPECT_EQ(r.error, file_errors::kBodyMissing);
  EXPECT_EQ(testing::read_text(target), "lama");
}

}  // namespace
}  // namespace tulima
