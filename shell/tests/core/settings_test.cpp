// The settings text and the application information.
#include <gtest/gtest.h>

#include "core/bundles.hpp"
#include "core/settings.hpp"
#include "shell_fixture.hpp"

namespace tulima {
namespace {

namespace fs = std::filesystem;
using testing::read_text;
using testing::ShellFixture;
using testing::write_text;

class SettingsTest : public ShellFixture {
 protected:
  // The settings text lives in one file directly under the context's data folder.
  fs::path file() { return ctx.data_folder / "settings.json"; }
};

TEST_F(SettingsTest, SavedTextComesBackExactly) {
  // The texts include surrounding whitespace, a bare number, a non-ASCII string and the JSON null;
  // each must come back byte for byte rather than re-serialised.
  for (const char* text : {"{}", "42", " {\n  \"beta\": true,\n  \"when\": \"daily\"\n} ", "\"ü\"", "null"}) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(call("settings_save", {{"data", text}}).ok());
    EXPECT_EQ(call("settings_load").value, text);
  }
  // No settings.tmp may be left once a save has returned.
  EXPECT_FALSE(fs::exists(ctx.data_folder / "settings.tmp"));
}

TEST_F(SettingsTest, TextThatIsNotJsonLeavesTheFile) {
  ASSERT_TRUE(call("settings_save", {{"data", "{\"a\":1}"}}).ok());
  // Refused: an empty text, an unclosed object, two values in a row, a trailing comma, and a
  // byte-order mark before the object. Each must leave the earlier file untouched.
  for (const char* bad : {"", "{", "{} {}", "{\"a\":1,}", "\xEF\xBB\xBF{}"}) {
    SCOPED_TRACE(bad);
    auto r = call("settings_save", {{"data", bad}});
    EXPECT_EQ(r.error, "Data tidak valid");
    EXPECT_EQ(read_text(file()), "{\"a\":1}");
  }
  EXPECT_FALSE(call("settings_save", {{"data", 5}}).ok()) << "the bridge refuses a non-text";
}

TEST_F(SettingsTest, LoadReturnsWhateverIsStoredOrNull) {
  // With no file, settings_load answers JSON null rather than an error.
  EXPECT_EQ(call("settings_load").value, Json());
  write_text(file(), "{broken");
  EXPECT_EQ(call("settings_load").value, "{broken") << "unchecked: the page falls back to its defaults";
  // The byte \xFF is not valid UTF-8, so the stored text is withheld even though its JSON is
  // otherwise well formed.
  write_text(file(), "{\"a\":\"\xFF\"}");
  EXPECT_EQ(call("settings_load").value, Json()) << "not UTF-8";
  fs::remove(file());
  // A folder in place of the file makes it unreadable.
  fs::create_directories(file());
  EXPECT_EQ(call("settings_load").value, Json()) << "unreadable";
}

TEST_F(SettingsTest, WriteFailureGivesTheSystemText) {
  // A non-empty folder at settings.tmp blocks the save from writing there, so the save must fail
  // with a non-empty error.
  fs::create_directories(ctx.data_folder / "settings.tmp" / "x");
  auto r = call("settings_save", {{"data", "{}"}});
  EXPECT_FALSE(r.ok());
  EXPECT_FALSE(r.error.empty());
}

TEST_F(SettingsTest, AppInfoWithoutABundle) {
  // The store is given "2.6.0" as the built-in content version. With no installed bundle, that is
  // the reported content_version and rollback is unavailable.
  ctx.bundles = std::make_shared<BundleStore>(ctx.data_folder / "bundles", "2.6.0");
  Json info = call("app_info").value;
  EXPECT_EQ(info, (Json{{"shell_version", "1.0.0"},
                        {"content_version", "2.6.0"},
                        {"can_rollback", false},
                        {"just_updated", false},
                        {"os", "linux"},
                        {"features", {"multiwin", "notes", "opendoc"}}}));
  EXPECT_FALSE(fs::exists(ctx.data_folder / "bundles")) << "app_info writes nothing";
}

TEST_F(SettingsTest, AppInfoFollowsTheBundleStore) {
  ctx.bundles = std::make_shared<BundleStore>(ctx.data_folder / "bundles", "2.6.0");
  ASSERT_TRUE(ctx.bundles->install("2.7.0", "<!doctype html><title>2.7</title>").ok());
  // The window label is passed through to app_info, here "w3".
  Json info = call("app_info", {}, "w3").value;
  EXPECT_EQ(info["content_version"], "2.7.0");
  EXPECT_EQ(info["can_rollback"], true);
  EXPECT_EQ(info["just_updated"], false) << "not confirmed yet";

  // just_updated turns true only after main boots the new bundle and confirms it with bundle_ok.
  // From then on, every window label sees it.
  ASSERT_TRUE(call("bundle_boot", {}, "main").value.is_string());
  EXPECT_EQ(call("bundle_ok", {}, "main").value, true);
  for (const char* label : {"main", "w1", "sticky-n1"}) EXPECT_EQ(call("app_info", {}, label).value["just_updated"], true) << label;
  // A bundle_ok from a window other than main answers false.
  EXPECT_EQ(call("bundle_ok", {}, "w1").value, false);
  EXPECT_EQ(call("app_info").value["just_updated"], true) << "stays set until the process ends";

  ASSERT_TRUE(call("bundle_rollback").ok());
  info = call("app_info").value;
  EXPECT_EQ(info["content_version"], "2.6.0");
  EXPECT_EQ(info["can_rollback"], false);
}

TEST_F(SettingsTest, ContentVersionIgnoresABundleTheBuiltInPageOvertook) {
  ctx.bundles = std::make_shared<BundleStore>(ctx.data_folder / "bundles", "2.6.0");
  // The state file names an active "2.5.9", older than the built-in "2.6.0", so the built-in page
  // stays the reported content version.
  write_text(ctx.data_folder / "bundles" / "state.json",
             R"({"active":"2.5.9","active_sha256":null,"previous":null,"previous_sha256":null,"trial":false,"attempts":0,"bad":[],"just_updated":false})");
  Json info = call("app_info").value;
  EXPECT_EQ(info["content_version"], "2.6.0");
  EXPECT_EQ(info["can_rollback"], true) << "rollback would still succeed";
}

}  // namespace
}  // namespace tulima
