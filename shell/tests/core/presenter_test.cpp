// The presenter window: which monitor it takes, the pairing of the two windows and the
// messages between their pages.
#include <gtest/gtest.h>

#include "core/lifecycle.hpp"
#include "core/presenter.hpp"
#include "shell_fixture.hpp"

namespace tulima {
namespace {

// kLeft is the primary and kRight lies to its right; the last field marks the primary, as the
// "position unknown" case below shows.
const MonitorArea kLeft{0, 0, 1920, 1080, true};
const MonitorArea kRight{1920, 0, 1280, 800, false};

class Presenter : public testing::ShellFixture {
 protected:
  Presenter() {
    // Window events are wired so closing a window reaches the presenter logic.
    install_window_events(ctx);
    testing::FakeWindow w;
    // "main" sits at 100,100, on kLeft.
    w.outer = {100, 100};
    platform.add_window("main", w);
  }
  std::vector<testing::FakeEvent> presenter_events() const {
    std::vector<testing::FakeEvent> out;
    for (const auto& e : platform.events())
      if (e.event == kPresenterEvent) out.push_back(e);
    return out;
  }
};

TEST(PresenterMonitor, TakesAMonitorOtherThanTheShows) {
  struct Case {
    const char* about;
    std::vector<MonitorArea> monitors;
    std::optional<std::pair<double, double>> at;
    std::optional<int> left;  // the chosen monitor's left edge; nullopt = none
  };
  // A secondary monitor to the left of the origin, listed first, so list order is not taken for
  // primary.
  const MonitorArea secondary_first{-1280, 0, 1280, 1024, false};
  const std::vector<Case> cases = {
      {"one monitor", {kLeft}, std::pair{10.0, 10.0}, std::nullopt},
      {"none readable", {}, std::nullopt, std::nullopt},
      {"show on the first", {kLeft, kRight}, std::pair{100.0, 50.0}, 1920},
      {"show on the second", {kLeft, kRight}, std::pair{2000.0, 50.0}, 0},
      {"position unknown: the show is on the primary", {secondary_first, kLeft}, std::nullopt, -1280},
      {"position off every monitor: the primary", {kRight, kLeft}, std::pair{-5000.0, 0.0}, 1920},
      {"three monitors, show on the last", {kLeft, kRight, {3200, 0, 800, 600, false}}, std::pair{3300.0, 1.0}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.about);
    const auto m = presenter_monitor(c.monitors, c.at);
    ASSERT_EQ(m.has_value(), c.left.has_value());
    // The chosen monitor is identified by its left edge.
    if (m) EXPECT_EQ(m->left, *c.left);
  }
}

TEST(PresenterLabels, PairEachEditorWindowWithItsPresenterWindow) {
  EXPECT_EQ(presenter_partner("main"), "presenter-main");
  EXPECT_EQ(presenter_partner("w12"), "presenter-w12");
  EXPECT_EQ(presenter_partner("presenter-w3"), "w3");
  // Only "main" and labels of the form "w" plus a number pair up, and a presenter label maps back
  // only to one of those.
  for (const char* other : {"sticky-abc", "presenter-", "presenter-x1", "presenter-presenter-main", ""})
    EXPECT_EQ(presenter_partner(other), std::nullopt) << other;
}

TEST_F(Presenter, WithOneMonitorNothingOpens) {
  platform.set_monitors({kLeft});
  const auto r = call("presenter_open");
  ASSERT_TRUE(r.ok()) << r.error;
  // With one monitor the command succeeds but returns null and creates no window.
  EXPECT_TRUE(r.value.is_null());
  EXPECT_TRUE(platform.created().empty());
}

TEST_F(Presenter, WithTwoMonitorsOpensMaximisedOnTheOther) {
  platform.set_monitors({kLeft, kRight});
  const auto r = call("presenter_open");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.value, "presenter-main");
  const auto w = platform.window("presenter-main");
  ASSERT_TRUE(w);
  // "main" is on kLeft, so the presenter fills kRight at its own position and size.
  EXPECT_EQ(w->spec.position, (std::pair<double, double>{1920, 0}));
  EXPECT_EQ(w->spec.width, 1280);
  EXPECT_EQ(w->spec.height, 800);
  EXPECT_TRUE(w->spec.maximized);
  EXPECT_EQ(w->spec.page, "index.html") << "no content bundle: the built-in page, as an editor window";

  // A second start while it is open brings the same window forward.
  const auto again = call("presenter_open");
  EXPECT_EQ(again.value, "presenter-main");
  // A second presenter_open creates no window; it brings the existing one forward.
  EXPECT_EQ(platform.created().size(), 1u);
  EXPECT_EQ(platform.brought_forward().back(), "presenter-main");
}

TEST_F(Presenter, AWindowThatCannotBeBuiltIsAnError) {
  platform.set_monitors({kLeft, kRight});
  platform.fail_next_create("no display");
  const auto r = call("presenter_open");
  EXPECT_FALSE(r.ok());
  // The platform's error text is returned unchanged.
  EXPECT_EQ(r.error, "no display");
}

TEST_F(Presenter, OnlyAnEditorWindowOpensOne) {
  platform.set_monitors({kLeft, kRight});
  platform.add_window("sticky-a");
  const auto r = call("presenter_open", Json::object(), "sticky-a");
  ASSERT_TRUE(r.ok());
  // A sticky window gets a null result and no window, as with one monitor.
  EXPECT_TRUE(r.value.is_null());
  EXPECT_TRUE(platform.created().empty());
}

TEST_F(Presenter, MessagesReachTheOtherWindowOfThePairOnly) {
  platform.set_monitors({kLeft, kRight});
  platform.add_window("w1");
  ASSERT_TRUE(call("presenter_open").ok());
  // Text from "main" goes to "presenter-main"; text from the presenter, below, goes back to
  // "main".
  EXPECT_EQ(call("presenter_post", {{"text", R"({"k":"pos","i":2})"}}).value, true);
  EXPECT_EQ(call("presenter_post", {{"text", R"({"k":"key","key":"arrowright"})"}}, "presenter-main").value, true);
  // w1 has no presenter window: nothing is sent anywhere.
  EXPECT_EQ(call("presenter_post", {{"text", "{}"}}, "w1").value, false);
  const auto events = presenter_events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].label, "presenter-main");
  EXPECT_EQ(events[0].payload, R"({"k":"pos","i":2})");
  EXPECT_EQ(events[1].label, "main");
  EXPECT_EQ(events[1].payload, R"({"k":"key","key":"arrowright"})");
}

TEST_F(Presenter, ClosingEitherSideEndsThePair) {
  platform.set_monitors({kLeft, kRight});
  platform.add_window("w1");

  // The show ends: the page closes its presenter window; closing again is harmless.
  ASSERT_TRUE(call("presenter_open").ok());
  // Closes only "presenter-main"; "main" stays, and a second close succeeds with nothing to close.
  ASSERT_TRUE(call("presenter_close").ok());
  EXPECT_FALSE(platform.has_window("presenter-main"));
  EXPECT_TRUE(call("presenter_close").ok());
  EXPECT_TRUE(platform.has_window("main"));

  // However it goes, the show's page hears it is gone (after its own close it ignores that).
  ASSERT_EQ(presenter_events().size(), 1u);
  ASSERT_TRUE(call("presenter_open").ok());
  // A platform close of the presenter sends a second one.
  platform.close_window("presenter-main");
  ASSERT_EQ(presenter_events().size(), 2u);
  for (const auto& e : presenter_events()) {
    EXPECT_EQ(e.label, "main");
    EXPECT_EQ(e.payload, R"({"k":"gone"})");
  }

  // The show's window goes: its presenter window goes with it, the other windows stay.
  testing::FakeWindow w;
  w.outer = {100, 100};
  platform.add_window("w2", w);
  ASSERT_EQ(call("presenter_open", Json::object(), "w2").value, "presenter-w2");
  // Closing the editor window w2 takes its presenter window with it; w1 is untouched.
  platform.close_window("w2");
  EXPECT_FALSE(platform.has_window("presenter-w2"));
  EXPECT_TRUE(platform.has_window("w1"));
}

}  // namespace
}  // namespace tulima
