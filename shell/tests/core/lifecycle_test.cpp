// Closing windows and quitting, on the fake platform: pages decide, a page that does not
// answer gets the wait-or-close question, and the program ends only after the stores.
#include "core/lifecycle.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>

#include "core/bundles.hpp"
#include "core/windows.hpp"
#include "shell_fixture.hpp"

namespace tulima {
namespace {

// Each test starts with window events installed and two windows, "main" and "w1", on the fake
// platform.
class Lifecycle : public testing::ShellFixture {
 protected:
  Lifecycle() {
    install_window_events(ctx);
    for (const char* l : {"main", "w1"}) platform.add_window(l);
  }
  // Acts as the user pressing a window's close button.
  void close_button(const std::string& label) { platform.deliver({WindowEventKind::CloseRequested, label}); }
  bool has(const std::string& label) { return platform.has_window(label); }
  int count(const std::vector<std::string>& v, const std::string& x) {
    return static_cast<int>(std::count(v.begin(), v.end(), x));
  }
};

// The close request is passed to the page, and answering true means the page handles it, so the
// window stays open until the page itself calls window_close.
TEST_F(Lifecycle, ACloseRequestGoesToThePageWhichDecides) {
  close_button("w1");
  EXPECT_EQ(platform.close_asks(), std::vector<std::string>{"w1"});
  platform.answer_close("w1", true);  // it listens: its close handling runs
  EXPECT_TRUE(has("w1"));
  // The close request armed a single wait timer, and firing it opens no question because the page
  // already answered.
  EXPECT_EQ(platform.fire_timers(), 1);
  EXPECT_TRUE(platform.unresponsive_open().empty()) << "an answered request is not overdue";
  // The page closes its window after saving.
  EXPECT_TRUE(call("window_close", {}, "w1").ok());
  EXPECT_FALSE(has("w1"));
  EXPECT_FALSE(platform.loop_ended()) << "main is still open";
}

// Answering false means the page has no close handling, so the window closes at once.
TEST_F(Lifecycle, APageThatDoesNotListenClosesAtOnce) {
  close_button("w1");
  platform.answer_close("w1", false);
  EXPECT_FALSE(has("w1"));
}

// While a request is unanswered, further clicks are not passed on; after an answer, the next click
// asks the page again.
TEST_F(Lifecycle, ARepeatedRequestWhileUnansweredIsNotSentTwice) {
  close_button("w1");
  close_button("w1");
  EXPECT_EQ(count(platform.close_asks(), "w1"), 1);
  platform.answer_close("w1", true);
  close_button("w1");
  EXPECT_EQ(count(platform.close_asks(), "w1"), 2) << "a new request once the last was answered";
}

// A busy script never answers: after the wait the user may wait again or close anyway.
TEST_F(Lifecycle, ABusyPageGetsTheWaitOrCloseQuestion) {
  close_button("w1");
  EXPECT_EQ(platform.fire_timers(), 1);
  EXPECT_EQ(platform.unresponsive_open(), std::vector<std::string>{"w1"});

  // Choosing to wait closes the question and arms a fresh timer, so a page that stays silent is
  // asked about again.
  ASSERT_TRUE(platform.answer_unresponsive("w1", /*close=*/false));
  EXPECT_TRUE(has("w1"));
  EXPECT_TRUE(platform.unresponsive_open().empty());
  EXPECT_EQ(platform.fire_timers(), 1) << "waiting starts a new wait";
  EXPECT_EQ(platform.unresponsive_open(), std::vector<std::string>{"w1"}) << "still busy: asked again";

  ASSERT_TRUE(platform.answer_unresponsive("w1", /*close=*/true));
  EXPECT_FALSE(has("w1"));
  // Choosing to close forces the window shut exactly once and leaves no timer behind.
  EXPECT_EQ(count(platform.calls(), "force_close:w1"), 1);
  EXPECT_EQ(platform.fire_timers(), 0);
}

TEST_F(Lifecycle, AnAnswerArrivingWhileAskingTheUserTakesTheQuestionAway) {
  close_button("w1");
  platform.fire_timers();
  platform.answer_close("w1", true);
  EXPECT_TRUE(platform.unresponsive_open().empty());
  // The platform's open question is taken away through exactly one dismiss call, and the window
  // stays.
  EXPECT_EQ(count(platform.calls(), "dismiss_unresponsive:w1"), 1);
  EXPECT_TRUE(has("w1"));
  // A late timer of the answered request asks nothing.
  platform.fire_timers();
  EXPECT_TRUE(platform.unresponsive_open().empty());
}

// Closing w1 leaves main, so the loop keeps running.
TEST_F(Lifecycle, TheLastWindowClosedFlushesTheStoresThenEndsTheLoop) {
  platform.close_window("w1");
  EXPECT_FALSE(platform.loop_ended());

  // A save in progress holds the work-state lock: the loop cannot end before it is done.
  std::promise<void> locked;
  std::thread writer([&] {
    std::lock_guard<std::mutex> lock(ctx.state_lock);
    locked.set_value();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(platform.loop_ended()) << "ended while a store write was going on";
  });
  // Waiting for the promise makes sure the writer holds state_lock before main closes; otherwise
  // the stores could flush and the loop end first, and the writer's check would fail.
  locked.get_future().wait();
  close_button("main");
  platform.answer_close("main", false);  // closes at once: the last window
  writer.join();
  // Ending the loop needs state_lock for flushing the stores, so it comes only after the writer
  // lets go.
  EXPECT_TRUE(platform.loop_ended());
}

// The file is written so the pending entry names a real path; closing w1 must drop its claims,
// pending files and read grants, while bound_paths, keyed by path, stays.
TEST_F(Lifecycle, AWindowGoneTakesItsBookkeepingAlong) {
  testing::write_text(dir / "a.docx", "x");
  ctx.registry.with([&](WindowRegistryData& d) {
    d.claims["w1"] = {"i1"};
    d.pending_files["w1"] = {dir / "a.docx"};
    d.read_grants["w1"] = {dir / "a.docx"};
    d.bound_paths["/a.docx"] = "i1";
  });
  close_button("w1");
  platform.answer_close("w1", false);
  ctx.registry.with([](WindowRegistryData& d) {
    EXPECT_FALSE(d.claims.count("w1"));
    EXPECT_FALSE(d.pending_files.count("w1"));
    EXPECT_FALSE(d.read_grants.count("w1"));
    EXPECT_EQ(d.bound_paths.size(), 1u) << "bound paths stay";
  });
}

// Quitting asks each editor window in turn, and the loop ends only when the last of them closes
// itself.
TEST_F(Lifecycle, QuittingAsksEveryEditorWindowAndEndsAfterTheLast) {
  platform.deliver({WindowEventKind::QuitRequested, ""});
  EXPECT_EQ(platform.close_asks(), (std::vector<std::string>{"main", "w1"}));
  EXPECT_TRUE(quitting(ctx));
  platform.answer_close("main", true);
  platform.answer_close("w1", true);
  EXPECT_TRUE(call("window_close", {}, "w1").ok());
  EXPECT_FALSE(platform.loop_ended());
  EXPECT_TRUE(call("window_close", {}, "main").ok());
  EXPECT_TRUE(platform.loop_ended());
}

// quit_cancel from any page ends quitting, so main stays open even though w1 has already gone.
TEST_F(Lifecycle, APageThatCancelsKeepsTheProgramRunning) {
  begin_quit(ctx);
  platform.answer_close("main", true);
  platform.answer_close("w1", true);
  EXPECT_TRUE(call("window_close", {}, "w1").ok());
  EXPECT_TRUE(call("quit_cancel", {}, "main").ok());  // the user chose "Batal" about unsaved work
  EXPECT_FALSE(quitting(ctx));
  EXPECT_TRUE(has("main"));
  EXPECT_FALSE(platform.loop_ended());
}

TEST_F(Lifecycle, QuittingABusyWindowWaitsForTheUsersChoice) {
  begin_quit(ctx);
  // main closes at once, so the pending quit now waits only on w1.
  platform.answer_close("main", false);  // main does not listen: gone
  platform.fire_timers();
  EXPECT_EQ(platform.unresponsive_open(), std::vector<std::string>{"w1"});
  EXPECT_FALSE(platform.loop_ended());
  // Closing w1, the last window, ends the loop.
  platform.answer_unresponsive("w1", true);
  EXPECT_TRUE(platform.loop_ended());
}

// With no windows to ask, quitting ends the loop immediately.
TEST_F(Lifecycle, QuittingWithNoEditorWindowEndsAtOnce) {
  platform.remove_window("main");
  platform.remove_window("w1");
  begin_quit(ctx);
  EXPECT_TRUE(platform.close_asks().empty());
  EXPECT_TRUE(platform.loop_ended());
}

// The bundle booted for w1 must be forgotten when w1 is destroyed, so a confirm under that label
// fails.
TEST_F(Lifecycle, AGoneWindowsBundleIsForgotten) {
  ctx.bundles = std::make_shared<BundleStore>(ctx.data_folder / "bundles", "2.6.0");
  ASSERT_TRUE(ctx.bundles->install("2.7.0", "<p>2.7.0</p>").ok());
  ASSERT_TRUE(ctx.bundles->boot("w1"));
  platform.deliver({WindowEventKind::Destroyed, "w1"});
  EXPECT_FALSE(ctx.bundles->confirm("w1")) << "a later window may not speak for it";
}

}  // namespace
}  // namespace tulima
