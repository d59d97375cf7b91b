// Dispatch: exact names, argument checks before the command runs, sync vs async, one reply.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "core/command.hpp"
#include "core/context.hpp"
#include "core/executor.hpp"
#include "fake_platform.hpp"

namespace tulima {
namespace {

using testing::FakePlatform;

// Keeps tasks until run() so a test can see that dispatch returned first.
class QueueExecutor : public Executor {
 public:
  void submit(std::function<void()> task) override { tasks.push_back(std::move(task)); }
  void run() {
    auto t = std::move(tasks);
    tasks.clear();
    for (auto& f : t) f();
  }
  std::vector<std::function<void()>> tasks;
};

class ThrowingExecutor : public Executor {
 public:
  void submit(std::function<void()>) override { throw std::runtime_error("pool stopped"); }
};

class DispatchTest : public ::testing::Test {
 protected:
  DispatchTest() : ctx(platform, "/nonexistent") {
    table.add({"echo",
               {{"text", ArgType::Text}, {"on", ArgType::Bool, true}, {"n", ArgType::Number, true},
                {"ids", ArgType::TextList, true}, {"obj", ArgType::Object, true}, {"any", ArgType::Any, true}},
               Mode::Sync, false, [this](ShellContext&, const Call& c) {
                 ++runs;
                 return Response::of(Json{{"text", c.args["text"]}, {"label", c.label}});
               }});
    table.add({"later", {}, Mode::Async, false, [this](ShellContext&, const Call& c) {
                 ++runs;
                 return Response::of(c.label);
               }});
    table.add({"raw", {{"never", ArgType::Text}}, Mode::Sync, true, [this](ShellContext&, const Call& c) {
                 ++runs;
                 return Response::of(c.req.body ? static_cast<int>(c.req.body->size()) : -1);
               }});
    table.add({"boom", {}, Mode::Sync, false, [](ShellContext&, const Call&) -> Response {
                 throw std::runtime_error("bad");
               }});
  }

  std::vector<Response> send(Request req, Executor& ex) {
    std::vector<Response> out;
    table.dispatch(ctx, std::move(req), ex, [&](Response r) { out.push_back(std::move(r)); });
    return out;
  }
  std::vector<Response> send(const std::string& name, Json args) {
    Request r;
    r.name = name;
    r.args = std::move(args);
    r.label = "w3";
    return send(std::move(r), inline_pool);
  }

  FakePlatform platform;
  ShellContext ctx;
  CommandTable table;
  InlineExecutor inline_pool;
  int runs = 0;
};

// Each name differs from a registered one only by case, trailing space, a missing or extra
// character, or is empty, so any lookup looser than an exact match would let one of them through.
TEST_F(DispatchTest, UnknownNamesAreRejectedExplicitly) {
  // The loop variable is a std::string and not a const char*, so not_found_text and send receive
  // the same text the table saw.
  for (const std::string name : {"Echo", "ECHO", "echo ", "", "ech", "later_"}) {
    SCOPED_TRACE(name);
    const auto out = send(name, Json{{"text", "x"}});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FALSE(out[0].ok());
    EXPECT_EQ(out[0].error, CommandTable::not_found_text(name));
  }
  EXPECT_EQ(runs, 0);
}

TEST_F(DispatchTest, ArgumentSchema) {
  struct Case {
    const char* what;
    Json args;
    // Names the argument the error must mention, namely the first one found wrong; "no argument
    // object" and "array" cases report "text" because it is the required one.
    const char* bad;  // nullptr = accepted
  };
  const std::vector<Case> cases = {
      {"all present", {{"text", "a"}, {"on", true}, {"n", 2.5}, {"ids", {"x"}}, {"obj", Json::object()}, {"any", 1}}, nullptr},
      {"optional ones absent", {{"text", "a"}}, nullptr},
      {"optional null counts as absent", {{"text", "a"}, {"on", nullptr}}, nullptr},
      {"unused members ignored", {{"text", "a"}, {"extra", 1}}, nullptr},
      {"required missing", Json::object(), "text"},
      {"required null", {{"text", nullptr}}, "text"},
      {"no argument object", nullptr, "text"},
      {"argument object is an array", Json::array({"a"}), "text"},
      {"text given a number", {{"text", 1}}, "text"},
      {"bool given a text", {{"text", "a"}, {"on", "true"}}, "on"},
      {"number given a text", {{"text", "a"}, {"n", "1"}}, "n"},
      {"list with a number", {{"text", "a"}, {"ids", {"x", 1}}}, "ids"},
      {"list given a text", {{"text", "a"}, {"ids", "x"}}, "ids"},
      {"object given a list", {{"text", "a"}, {"obj", Json::array()}}, "obj"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Reset for every case so that runs counts only this case's handler call and a rejection can
    // be shown to have run nothing.
    runs = 0;
    const auto out = send("echo", c.args);
    ASSERT_EQ(out.size(), 1u);
    if (c.bad) {
      EXPECT_EQ(out[0].error, CommandTable::arg_error_text("echo", c.bad));
      EXPECT_NE(out[0].error.find(c.bad), std::string::npos);
      EXPECT_NE(out[0].error.find("echo"), std::string::npos);
      // A non-zero count here would mean the handler saw arguments that break the schema.
      EXPECT_EQ(runs, 0) << "rejected before the command runs";
    } else {
      ASSERT_TRUE(out[0].ok()) << out[0].error;
      EXPECT_EQ(out[0].value["text"], "a");
      EXPECT_EQ(runs, 1);
    }
  }
}

// The request's label "w3" is set by send(); a "label" member among the arguments must not replace
// it in Call::label.
TEST_F(DispatchTest, SenderLabelComesFromTheBridgeNotTheArguments) {
  const auto out = send("echo", {{"text", "a"}, {"label", "main"}});
  EXPECT_EQ(out.at(0).value["label"], "w3");
}

TEST_F(DispatchTest, AsyncCommandsRunOnTheExecutorAndReplyOnce) {
  QueueExecutor q;
  Request r;
  r.name = "later";
  r.label = "w7";
  const auto before = send(std::move(r), q);
  // QueueExecutor only stores the task, so an async command that replied here would have run on
  // the dispatching thread.
  EXPECT_TRUE(before.empty()) << "dispatch returns without waiting";
  EXPECT_EQ(runs, 0);
  ASSERT_EQ(q.tasks.size(), 1u);

  std::vector<Response> got;
  Request r2;
  r2.name = "later";
  r2.label = "w8";
  // A second request goes on the same queue; run() executes every task queued so far, and got must
  // end with exactly the one reply for w8.
  table.dispatch(ctx, std::move(r2), q, [&](Response x) { got.push_back(std::move(x)); });
  q.run();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].value, "w8");
}

// Two workers take twenty requests; each reply fulfils its own promise, so each future's label
// must match its own request whatever order the workers finish in.
TEST_F(DispatchTest, AsyncOnARealPool) {
  WorkerPool pool(2);
  std::vector<std::future<Response>> futures;
  for (int i = 0; i < 20; ++i) {
    // Held in a shared_ptr because std::promise is move-only and the reply callback is a copyable
    // std::function.
    auto p = std::make_shared<std::promise<Response>>();
    futures.push_back(p->get_future());
    Request r;
    r.name = "later";
    r.label = "w" + std::to_string(i);
    table.dispatch(ctx, std::move(r), pool, [p](Response x) { p->set_value(std::move(x)); });
  }
  for (int i = 0; i < 20; ++i) EXPECT_EQ(futures[i].get().value, "w" + std::to_string(i));
}

// One worker, so the tasks run in submission order; leaving the block destroys the pool, which
// must still run all 52 accepted tasks.
TEST(WorkerPool, DrainsQueuedTasksBeforeStopping) {
  std::atomic<int> ran{0};
  {
    WorkerPool pool(1);
    for (int i = 0; i < 50; ++i)
      pool.submit([&ran] {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        ++ran;
      });
    // The throwing task sits between the counted ones; the expected 51 (50 before, 1 after) shows
    // the worker kept going past it.
    pool.submit([] { throw std::runtime_error("a failing task does not stop the pool"); });
    pool.submit([&ran] { ++ran; });
  }
  EXPECT_EQ(ran.load(), 51) << "every accepted request still gets its answer";
}

// The "raw" command declares a required "never" argument that no request supplies, so this passes
// only if raw-body commands skip the schema; 3 is the size of the three-byte body.
TEST_F(DispatchTest, RawBodyCommandsSkipTheArgumentSchema) {
  Request r;
  r.name = "raw";
  r.body = Bytes{1, 2, 3};
  const auto out = send(std::move(r), inline_pool);
  EXPECT_EQ(out.at(0).value, 3);
}

TEST_F(DispatchTest, FailuresStillReplyOnce) {
  const auto thrown = send("boom", Json::object());
  ASSERT_EQ(thrown.size(), 1u);
  EXPECT_FALSE(thrown[0].ok());
  EXPECT_NE(thrown[0].error.find("boom"), std::string::npos);

  // A pool whose submit throws must still produce one error reply for an async command, never
  // zero.
  ThrowingExecutor dead;
  Request r;
  r.name = "later";
  const auto out = send(std::move(r), dead);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_FALSE(out[0].ok());
}

TEST(CommandTable, RefusesDuplicatesAndKeepsTheFirst) {
  CommandTable t;
  // Both specs share the name "x" and differ only in the value they reply with, which shows which
  // one the table kept.
  auto spec = [](int v) {
    return CommandSpec{"x", {}, Mode::Sync, false, [v](ShellContext&, const Call&) { return Response::of(v); }};
  };
  // add() reports success for the first spec and false for the duplicate; the reply 1 proves the
  // duplicate did not replace the first.
  EXPECT_TRUE(t.add(spec(1)));
  EXPECT_FALSE(t.add(spec(2)));
  FakePlatform p;
  ShellContext ctx(p, "/nonexistent");
  InlineExecutor ex;
  Request r;
  r.name = "x";
  Json got;
  t.dispatch(ctx, r, ex, [&](Response res) { got = res.value; });
  EXPECT_EQ(got, 1);
}

TEST(CommandTable, FullTableHasTheWindowAndFileCommands) {
  const auto t = make_command_table();
  struct Row {
    const char* name;
    Mode mode;
    bool raw;
  };
  // Each row fixes both the mode and whether the command takes a raw body; the save commands are
  // the only raw ones listed.
  for (const Row& r : std::vector<Row>{{"new_window", Mode::Async, false},
                                        {"focus_window", Mode::Sync, false},
                                        {"pick_open_file", Mode::Async, false},
                                        {"read_open_file", Mode::Async, false},
                                        {"take_open_files", Mode::Sync, false},
                                        {"bind_path", Mode::Sync, false},
                                        {"save_file", Mode::Async, true},
                                        {"save_to", Mode::Async, true}}) {
    SCOPED_TRACE(r.name);
    const CommandSpec* s = t.find(r.name);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->mode, r.mode);
    EXPECT_EQ(s->raw_body, r.raw);
  }
}

}  // namespace
}  // namespace tulima
