// The data folder is private to the user, including what an older build left readable.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/data_file.hpp"
#include "shell_fixture.hpp"

namespace tulima {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::write_text;

mode_t mode_of(const fs::path& p) {
  struct stat st {};
  ::lstat(p.c_str(), &st);
  return st.st_mode & 07777;
}

TEST(DataFolder, CreatedPrivate) {
  TempDir dir;
  const mode_t old = ::umask(022);
  ASSERT_TRUE(prepare_data_folder(dir / "share/id.tulima.app"));
  ::umask(old);
  EXPECT_EQ(mode_of(dir / "share"), 0700u);
  EXPECT_EQ(mode_of(dir / "share/id.tulima.app"), 0700u);
}

TEST(DataFolder, WhatAnOlderBuildLeftOpenIsClosed) {
  TempDir dir;
  const fs::path data = dir / "data";
  for (const char* f : {"state.json", "state.prev.json", "settings.json", "grants.json", "bundles/state.json",
                        "bundles/2.7.0.html", "cadangan/state-v2.json", "webview/data/storage.sqlite"})
    write_text(data / f, "x");
  for (const char* f : {"", "bundles", "cadangan", "webview", "webview/data"}) ::chmod((data / f).c_str(), 0755);
  for (const char* f : {"state.json", "bundles/2.7.0.html", "cadangan/state-v2.json", "webview/data/storage.sqlite"})
    ::chmod((data / f).c_str(), 0644);
  // A link in the folder is left alone: changing it would change whatever it points to.
  write_text(dir / "elsewhere.txt", "x");
  ::chmod((dir / "elsewhere.txt").c_str(), 0644);
  fs::create_symlink(dir / "elsewhere.txt", data / "tautan.json");

  ASSERT_TRUE(prepare_data_folder(data));
  for (const char* f : {"", "bundles", "cadangan", "webview"}) EXPECT_EQ(mode_of(data / f), 0700u) << f;
  for (const char* f : {"state.json", "bundles/2.7.0.html", "cadangan/state-v2.json"})
    EXPECT_EQ(mode_of(data / f), 0600u) << f;
  EXPECT_EQ(mode_of(dir / "elsewhere.txt"), 0644u);
  // WebKit's own folder is closed, not walked: nothing in it is reachable any more.
  EXPECT_EQ(mode_of(data / "webview/data"), 0755u);
}

TEST(DataFolder, AFileInItsPlaceIsAnError) {
  TempDir dir;
  write_text(dir / "data", "not a folder");
  EXPECT_FALSE(prepare_data_folder(dir / "data").ok());
}

}  // namespace
}  // namespace tulima
