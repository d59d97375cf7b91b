// The window facility: ordinary commands, schema-checked, acting on the sender's own window.
#include <gtest/gtest.h>

#include "core/command.hpp"
#include "shell_fixture.hpp"

namespace tulima {
namespace {

class WindowCommands : public testing::ShellFixture {
 protected:
  WindowCommands() {
    for (const char* l : {"main", "w1"}) platform.add_window(l);
  }
};

TEST_F(WindowCommands, EachActsOnTheSendersWindowOnly) {
  struct Case {
    const char* cmd;
    Json args;
    std::vector<std::string> calls;  // what reaches the platform (bring-forward steps apart)
  };
  const std::vector<Case> cases = {
      {"window_set_title", {{"text", "Laporan — Tulima"}}, {"set_title:w1:Laporan — Tulima"}},
      {"window_hide", {}, {"hide:w1"}},
      {"window_set_always_on_top", {{"on", true}}, {"set_always_on_top:w1:true"}},
      {"window_set_position", {{"x", 10.4}, {"y", -20}}, {"set_position:w1:10,-20"}},
      {"window_set_position", {{"x", 1e300}, {"y", -1e300}}, {"set_position:w1:1048576,-1048576"}},
      {"window_set_size", {{"width", 640}, {"height", 0}}, {"set_size:w1:640x1"}},
      {"window_start_dragging", {}, {"start_dragging:w1"}},
      {"window_start_resize_dragging", {{"edge", "SouthEast"}}, {"start_resize_dragging:w1:southeast"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cmd);
    const auto before = platform.calls().size();
    Json args = c.args;
    args["label"] = "main";  // a label argument never picks another window
    const auto r = call(c.cmd, args, "w1");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(r.value.is_null());
    const auto calls = platform.calls();
    EXPECT_EQ(std::vector<std::string>(calls.begin() + static_cast<long>(before), calls.end()), c.calls);
  }
  EXPECT_TRUE(call("window_show", {}, "w1").ok());
  EXPECT_TRUE(call("window_focus", {}, "w1").ok());
  EXPECT_EQ(platform.brought_forward(), std::vector<std::string>{"w1"});
  EXPECT_TRUE(platform.window("w1")->visible);
  EXPECT_TRUE(platform.window("w1")->focused);
  EXPECT_TRUE(call("window_close", {}, "w1").ok());
  EXPECT_FALSE(platform.has_window("w1"));
  EXPECT_TRUE(platform.has_window("main"));
}

TEST_F(WindowCommands, ArgumentsAreChecked) {
  EXPECT_EQ(call("window_set_title", {{"text", 5}}).error, CommandTable::arg_error_text("window_set_title", "text"));
  EXPECT_EQ(call("window_set_always_on_top", {{"on", "true"}}).error,
            CommandTable::arg_error_text("window_set_always_on_top", "on"));
  EXPECT_EQ(call("window_set_size", {{"width", 5}}).error, CommandTable::arg_error_text("window_set_size", "height"));
  EXPECT_EQ(call("window_start_resize_dragging", {{"edge", "atas"}}).error, "Arah tidak dikenal: atas");
  EXPECT_TRUE(platform.calls().empty()) << "nothing reached the window";
}

TEST_F(WindowCommands, OpenUrlOnlyForWebAndMail) {
  struct Case {
    const char* url;
    bool opens;
  };
  const Case cases[] = {
      {"https://tulima.id/bantuan", true}, {"HTTP://example.com", true}, {"mailto:sri@example.com", true},
      {"file:///etc/passwd", false},       {"javascript:alert(1)", false}, {"tulima://app/index.html", false},
      {"/usr/bin/xterm", false},           {"https", false},              {":https://x", false},
      {"ht tp://x", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    const auto r = call("open_url", {{"url", c.url}});
    if (c.opens) EXPECT_TRUE(r.ok()) << r.error;
    else EXPECT_EQ(r.error, "Alamat tidak bisa dibuka");
  }
  EXPECT_EQ(platform.opened_urls(),
            (std::vector<std::string>{"https://tulima.id/bantuan", "HTTP://example.com", "mailto:sri@example.com"}));
  platform.answer_url(false);
  EXPECT_EQ(call("open_url", {{"url", "https://tulima.id"}}).error, "Alamat tidak bisa dibuka") << "the desktop failed";
}

TEST_F(WindowCommands, PrintPageReachesTheSendersWindowOnPaperWithinBounds) {
  struct Case {
    double width, height;
    const char* reaches;
  };
  const Case cases[] = {
      {210, 297, "w1:210x297"}, {297, 210, "w1:297x210"}, {0, -5, "w1:20x20"}, {1e9, 215.5, "w1:2000x215.5"},
  };
  for (const auto& c : cases) {
    const auto r = call("print_page", {{"width", c.width}, {"height", c.height}}, "w1");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.value, true);
    EXPECT_EQ(platform.prints().back(), c.reaches);
  }
  platform.answer_print(Error{"no print backend"});
  EXPECT_EQ(call("print_page", {{"width", 210}, {"height", 297}}).error, "Cetak tidak tersedia") << "a failure is no success";
}

}  // namespace
}  // namespace tulima
