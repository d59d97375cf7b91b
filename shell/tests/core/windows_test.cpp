// Editor windows: labels, counter, cascade, bringing forward, second launch, start, clean-up.
#include "core/windows.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "core/bundles.hpp"
#include "shell_fixture.hpp"

namespace tulima {
namespace {

namespace fs = std::filesystem;
using testing::FakeWindow;
using testing::write_text;

FakeWindow at(int x, int y, std::optional<double> scale = 1.0) {
  FakeWindow w;
  w.outer = std::pair<int, int>{x, y};
  w.scale = scale;
  return w;
}

FakeWindow hidden() {
  FakeWindow w;
  w.visible = false;
  return w;
}

class Windows : public testing::ShellFixture {
 protected:
  std::string open(std::vector<fs::path> files = {}) {
    auto r = open_editor_window(ctx, files);
    EXPECT_TRUE(r.ok()) << r.error();
    return r.ok() ? r.value() : "";
  }
  std::map<std::string, std::vector<fs::path>> pending() {
    return ctx.registry.with([](WindowRegistryData& d) { return d.pending_files; });
  }
};

TEST(EditorLabel, Test) {
  for (const char* yes : {"main", "w1", "w0", "w10", "w0042"}) EXPECT_TRUE(is_editor_label(yes)) << yes;
  for (const char* no : {"w", "Main", "main2", "w1a", "W1", "w-1", "w 1", "sticky-abc", "", "x1", "w\xD9\xA1"})
    EXPECT_FALSE(is_editor_label(no)) << no;
}

TEST_F(Windows, LabelsCountFromW1AndAreNeverReused) {
  EXPECT_EQ(open(), "w1");
  EXPECT_EQ(open(), "w2");
  platform.remove_window("w2");
  EXPECT_EQ(open(), "w3");
  platform.fail_next_create("no display");
  const auto failed = open_editor_window(ctx, {"/x/a.docx"});
  EXPECT_EQ(failed.error(), "no display");
  EXPECT_EQ(pending().count("w4"), 0u) << "files of a window that was never built are dropped";
  EXPECT_EQ(open(), "w5");
}

TEST_F(Windows, ConcurrentOpeningsNeverShareALabel) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([this] {
      for (int i = 0; i < 25; ++i) (void)open_editor_window(ctx, {});
    });
  for (auto& t : threads) t.join();
  auto created = platform.created();
  std::sort(created.begin(), created.end());
  EXPECT_EQ(created.size(), 100u);
  EXPECT_EQ(std::adjacent_find(created.begin(), created.end()), created.end());
}

TEST_F(Windows, NewWindowsUseTheEditorConfiguration) {
  open({"/x/a.docx"});
  const auto w = platform.window("w1").value();
  EXPECT_EQ(w.spec.page, "index.html") << "no content bundle: the built-in page at once";
  EXPECT_EQ(w.spec.title, "Tulima");
  EXPECT_EQ(std::make_pair(w.spec.width, w.spec.height), std::make_pair(1280, 820));
  EXPECT_EQ(std::make_pair(w.spec.min_width, w.spec.min_height), std::make_pair(360, 480));
  EXPECT_TRUE(w.spec.visible);
  EXPECT_EQ(pending()["w1"], std::vector<fs::path>{"/x/a.docx"});
  open();
  EXPECT_EQ(pending().count("w2"), 0u) << "no files, no entry";
}

// The boot page is needed only to choose among content bundles.
TEST_F(Windows, AWindowStartsOnTheBootPageOnlyWhileABundleIsActive) {
  ctx.bundles = std::make_shared<BundleStore>(ctx.data_folder / "bundles", "2.6.0");
  const auto page = [&] { return platform.window(open()).value().spec.page; };
  EXPECT_EQ(page(), "index.html");
  ASSERT_TRUE(ctx.bundles->install("2.6.5", "<!DOCTYPE html><p>b</p>").ok());
  EXPECT_EQ(page(), "boot.html");
  ASSERT_TRUE(ctx.bundles->rollback().ok());
  EXPECT_EQ(page(), "index.html");
}

TEST_F(Windows, CascadeOffsetsCycleWithTheCounter) {
  platform.add_window("main", at(100, 200));
  const std::vector<double> offsets = {96, 128, 160, 192, 32, 64, 96};
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    const std::string label = open();
    SCOPED_TRACE(label);
    const auto pos = platform.window(label)->spec.position;
    ASSERT_TRUE(pos);
    EXPECT_EQ(*pos, std::make_pair(100 + offsets[i], 200 + offsets[i]));
  }
}

TEST_F(Windows, CascadeUsesTheScaleFactorAndSkipsStickyWindows) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, FakeWindow>> existing;
    std::optional<std::pair<double, double>> want;
  };
  FakeWindow unreadable;
  unreadable.outer.reset();
  const std::vector<Case> cases = {
      {"scale 2 divides the physical position", {{"main", at(200, 400, 2.0)}}, std::pair{196.0, 296.0}},
      {"unreadable scale counts as 1", {{"main", at(200, 400, std::nullopt)}}, std::pair{296.0, 496.0}},
      {"sticky windows are not editor windows", {{"sticky-n1", at(500, 500)}}, std::nullopt},
      {"no window at all", {}, std::nullopt},
      {"unreadable position", {{"main", unreadable}}, std::nullopt},
      {"the first editor window found", {{"sticky-n1", at(500, 500)}, {"w9", at(10, 20)}}, std::pair{106.0, 116.0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::FakePlatform p;
    ShellContext fresh(p, dir / "data");
    for (const auto& [label, w] : c.existing) p.add_window(label, w);
    const auto label = open_editor_window(fresh, {}).value();
    EXPECT_EQ(p.window(label)->spec.position, c.want);
  }
}

TEST_F(Windows, ChoosingAWindowToBringForward) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, FakeWindow>> windows;
    std::string want;
  };
  FakeWindow focused;
  focused.focused = true;
  const std::vector<Case> cases = {
      {"none focused or visible: main first", {{"w2", hidden()}, {"w10", hidden()}, {"main", hidden()}}, "main"},
      {"byte order puts w10 before w2", {{"w2", hidden()}, {"w10", hidden()}}, "w10"},
      {"the focused one wins", {{"main", FakeWindow{}}, {"w2", focused}}, "w2"},
      {"else the first visible", {{"main", hidden()}, {"w2", FakeWindow{}}, {"w10", hidden()}}, "w2"},
      {"sticky windows are never chosen", {{"sticky-a", focused}, {"w3", hidden()}}, "w3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::FakePlatform p;
    for (const auto& [label, w] : c.windows) p.add_window(label, w);
    EXPECT_EQ(window_to_bring_forward(p), c.want);
  }
}

TEST_F(Windows, WithNoEditorWindowANewOneIsOpenedAndBroughtForward) {
  platform.add_window("sticky-n1");
  handle_second_launch(ctx, {"tulima"}, dir.path());
  EXPECT_EQ(platform.created(), std::vector<std::string>{"w1"});
  EXPECT_EQ(platform.brought_forward(), std::vector<std::string>{"w1"});
}

TEST_F(Windows, SecondLaunchWithoutFilesBringsTheChosenWindowForward) {
  FakeWindow min = hidden();
  min.minimized = true;
  platform.add_window("main", min);
  platform.add_window("w2", hidden());
  handle_second_launch(ctx, {"tulima", "--hidden"}, dir.path());
  EXPECT_EQ(platform.brought_forward(), std::vector<std::string>{"main"});
  const auto w = platform.window("main").value();
  EXPECT_FALSE(w.minimized);
  EXPECT_TRUE(w.visible);
  EXPECT_TRUE(w.focused);
  EXPECT_TRUE(platform.created().empty());
}

TEST_F(Windows, SecondLaunchBringsForwardTheWindowHoldingTheFile) {
  const fs::path held = dir / "Laporan.docx", fresh = dir / "Baru.xlsx", orphan = dir / "Yatim.pptx";
  for (const auto& p : {held, fresh, orphan}) write_text(p, "x");
  platform.add_window("main");
  platform.add_window("w9");
  ctx.registry.with([&](WindowRegistryData& d) {
    d.bound_paths[held.string()] = "item-1";
    d.bound_paths[orphan.string()] = "item-2";
    d.claims["w9"] = {"item-0", "item-1"};
    d.claims["w7"] = {"item-2"};  // claimed by a window that no longer exists
  });
  // The same file named differently (a doubled separator) is still the same file.
  handle_second_launch(ctx, {"tulima", dir.path().string() + "//Laporan.docx", "Baru.xlsx", "Yatim.pptx"},
                       dir.path());
  EXPECT_EQ(platform.brought_forward(), std::vector<std::string>{"w9"});
  const auto created = platform.created();
  ASSERT_EQ(created.size(), 2u) << "held file not opened again";
  EXPECT_EQ(pending()[created[0]], std::vector<fs::path>{fresh});
  EXPECT_EQ(pending()[created[1]], std::vector<fs::path>{orphan});
}

TEST_F(Windows, StartHiddenWithTwoFiles) {
  write_text(dir / "a.docx", "x");
  write_text(dir / "b.xlsx", "x");
  ASSERT_TRUE(start_windows(ctx, {"tulima", "--hidden", "a.docx", "-psn_0_1", "hilang.docx", "b.xlsx"}, dir.path()));
  EXPECT_EQ(platform.created(), (std::vector<std::string>{"main", "w1"}));
  EXPECT_FALSE(platform.window("main")->visible);
  EXPECT_TRUE(platform.window("w1")->visible);
  EXPECT_EQ(pending(), (std::map<std::string, std::vector<fs::path>>{{"main", {dir / "a.docx"}},
                                                                      {"w1", {dir / "b.xlsx"}}}));
}

TEST_F(Windows, StartWithoutFilesAndWithAFailingMainWindow) {
  ASSERT_TRUE(start_windows(ctx, {"tulima", "-x"}, dir.path()));
  EXPECT_TRUE(platform.window("main")->visible);
  EXPECT_TRUE(pending().empty());

  testing::FakePlatform p;
  ShellContext fresh(p, dir / "data");
  p.fail_next_create("no display");
  const Status s = start_windows(fresh, {"tulima"}, dir.path());
  EXPECT_EQ(s.error(), "no display");
}

TEST_F(Windows, DestroyDropsThatWindowsEntriesButKeepsBoundPaths) {
  ctx.registry.with([](WindowRegistryData& d) {
    for (const char* l : {"w1", "w2"}) {
      d.claims[l] = {"i"};
      d.pending_files[l] = {"/x/a.docx"};
      d.read_grants[l] = {"/x/a.docx"};
    }
    d.bound_paths["/x/a.docx"] = "i";
  });
  on_window_destroyed(ctx, "w1");
  ctx.registry.with([](WindowRegistryData& d) {
    EXPECT_EQ(d.claims.count("w1") + d.pending_files.count("w1") + d.read_grants.count("w1"), 0u);
    EXPECT_EQ(d.claims.count("w2") + d.pending_files.count("w2") + d.read_grants.count("w2"), 3u);
    EXPECT_EQ(d.bound_paths.size(), 1u);
  });
}

// ---------- commands ----------

TEST_F(Windows, NewWindowCommand) {
  platform.add_window("main", at(0, 0));
  const auto r = call("new_window");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(r.value.is_null());
  EXPECT_EQ(platform.created(), std::vector<std::string>{"w1"});
  platform.fail_next_create("WebView gagal");
  EXPECT_EQ(call("new_window").error, "WebView gagal");
}

TEST_F(Windows, FocusWindowCommand) {
  platform.add_window("main", hidden());
  platform.add_window("w4", hidden());
  const auto yes = call("focus_window", {{"label", "w4"}});
  EXPECT_EQ(yes.value, true);
  EXPECT_EQ(platform.brought_forward(), std::vector<std::string>{"w4"});

  for (const char* label : {"w5", "W4", ""}) {
    EXPECT_EQ(call("focus_window", {{"label", label}}).value, false) << label;
  }
  EXPECT_EQ(platform.brought_forward(), std::vector<std::string>{"w4"}) << "unknown labels change nothing";
  EXPECT_FALSE(platform.window("main")->visible);
  EXPECT_EQ(call("focus_window", {{"label", 4}}).error, CommandTable::arg_error_text("focus_window", "label"));
}

}  // namespace
}  // namespace tulima
