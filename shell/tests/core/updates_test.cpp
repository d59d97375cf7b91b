// Content updates against the fake network: the manifest's rules, the rollout groups, the
// two halves of update_check, and every way a download is refused with nothing installed.
#include <gtest/gtest.h>

#include "core/updates.hpp"
#include "update_fixture.hpp"

namespace tulima {
namespace {

namespace fs = std::filesystem;
using testing::FakeHttp;
using testing::kBundleUrl;
using testing::kContentBeta;
using testing::kContentStable;
using testing::kShellStable;
using testing::UpdateFixture;

// Wraps update_check and update_download as a page would call them, with the beta flag always
// sent.
class UpdatesTest : public UpdateFixture {
 protected:
  Response check(bool beta = false) { return call("update_check", {{"beta", beta}}); }
  Response download(const std::string& version, bool beta = false) {
    return call("update_download", {{"version", version}, {"beta", beta}});
  }
  // The content half of a check with the stable manifest `m` and no shell manifest.
  Json content_of(const Json& m) {
    // Serving a shell manifest for the running version keeps the shell half quiet, so the result
    // isolates the content half.
    platform.serve(kContentStable, {200, m.dump()});
    platform.serve(kShellStable, {200, shell_current()});
    auto r = check();
    EXPECT_TRUE(r.ok()) << r.error;
    // A rule that refuses an offer must show up as null content, not as a content_error.
    EXPECT_TRUE(r.value["content_error"].is_null()) << r.value.dump();
    return r.value["content"];
  }
  // Gives "" when there are no device ids; rollout_bucket accepts an empty id, as
  // RolloutBucketIsStableAndSpreads shows.
  std::string primary() const { return ctx.device_ids.empty() ? "" : ctx.device_ids.front(); }
};

TEST_F(UpdatesTest, AddressesFollowTheChannel) {
  EXPECT_EQ(content_manifest_url("https://u.example", false), "https://u.example/update/content-stable.json");
  EXPECT_EQ(content_manifest_url("https://u.example", true), "https://u.example/update/content-beta.json");
  EXPECT_EQ(shell_manifest_url("https://u.example", true), "https://u.example/update/shell-beta.json");
  // Accepted: an upper-case scheme, and an IP address with a port.
  for (const char* url : {"https://a", "HTTPS://a.example/x", "https://127.0.0.1:8443/b.html"})
    EXPECT_TRUE(is_https_url(url)) << url;
  // Refused: plain http, an empty host, another scheme, a missing scheme, and whitespace or a
  // newline in the address.
  for (const char* url : {"http://a.example/x", "https:///x", "https://", "file:///etc/passwd", "https://a b",
                          "ftp://a", "//a.example/x", "https://a\n"})
    EXPECT_FALSE(is_https_url(url)) << url;
}

TEST_F(UpdatesTest, RequestsCarryTheUserAgentAndTheChannel) {
  platform.serve(kContentBeta, {200, manifest_for("2.7.0", bundle("2.7.0")).dump()});
  ASSERT_TRUE(check(true).ok());
  const auto reqs = platform.http_requests();
  // One request per half; the beta flag switches both manifest addresses to their beta names.
  ASSERT_EQ(reqs.size(), 2u);
  EXPECT_EQ(reqs[0].url, kContentBeta);
  EXPECT_EQ(reqs[1].url, testing::kShellBeta) << "the content half runs first";
  // The user agent carries 1.0.0, the same shell version that shell_current describes.
  for (const auto& r : reqs) EXPECT_EQ(r.user_agent, "Tulima/1.0.0");
}

// What decides the content offer, one manifest per row; the device's bucket for 2.7.0 is
// read from the same rule the shell uses, so the rows hold for any device.
TEST_F(UpdatesTest, ManifestRulesDecideTheOffer) {
  // A fixed device id keeps primary() non-empty, so the bucket below is computed from a real id.
  ctx.device_ids = {std::string(64, 'a')};
  const std::string body = bundle("2.7.0");
  const auto bucket = static_cast<int>(rollout_bucket(primary(), "2.7.0"));
  struct Row {
    const char* name;
    Json extra;
    bool offered;
  };
  // An offer is made only when the device's bucket is below "rollout". For example, with bucket
  // 42, rollout 42 refuses and 43 offers; 0 refuses unless the update is critical, and 255 offers
  // to every device. Versions are compared against the built-in 2.6.0, and min_shell against the
  // running shell 1.0.0.
  const Row rows[] = {
      {"only the required members: offered to every device", Json::object(), true},
      {"rollout at the device's bucket: not yet", {{"rollout", bucket}}, false},
      {"rollout just past the device's bucket", {{"rollout", bucket + 1}}, true},
      {"rollout 0 is no device", {{"rollout", 0}}, false},
      {"rollout 0 but critical", {{"rollout", 0}, {"critical", true}}, true},
      {"rollout past 100 is every device", {{"rollout", 255}}, true},
      {"same version as the built-in page", {{"version", "2.6.0"}}, false},
      {"older than the built-in page", {{"version", "2.5.9"}}, false},
      {"pre-release of the built-in version ranks below it", {{"version", "2.6.0-rc.1"}}, false},
      {"a version that is not semantic", {{"version", "2.7"}}, false},
      {"min_shell above this shell", {{"min_shell", "1.0.1"}}, false},
      {"min_shell equal to this shell", {{"min_shell", "1.0.0"}}, true},
      {"min_shell that is not a version is ignored", {{"min_shell", "satu"}}, true},
      {"min_shell null", {{"min_shell", nullptr}}, true},
      {"unknown members are ignored", {{"channel", "stable"}, {"extra", {1, 2}}}, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // A row that overrides "version" keeps the 2.7.0 body, which does not matter here because a
    // check never fetches the bundle.
    Json m = manifest_for("2.7.0", body, row.extra);
    Json offer = content_of(m);
    if (!row.offered) {
      EXPECT_TRUE(offer.is_null()) << offer.dump();
      continue;
    }
    // The offer holds exactly these four members, with notes defaulting to "" and critical
    // defaulting to false.
    EXPECT_EQ(offer, (Json{{"version", m["version"]},
                           {"notes", m.value("notes", "")},
                           {"size", m["size"]},
                           {"critical", m.value("critical", false)}}));
  }
}

TEST_F(UpdatesTest, OfferCopiesNotesSizeAndUrgencyWithDefaults) {
  // The hash and signature are placeholders, yet an offer still comes back, because a check does
  // not verify the bundle.
  Json m = {{"version", "2.7.0"}, {"url", kBundleUrl}, {"sha256", "00"}, {"sig", "AA=="}};
  // A missing size is offered as 0.
  EXPECT_EQ(content_of(m), (Json{{"version", "2.7.0"}, {"notes", ""}, {"size", 0}, {"critical", false}}));
  m["notes"] = "Grafik baru";
  m["size"] = 123456;
  m["critical"] = true;
  EXPECT_EQ(content_of(m), (Json{{"version", "2.7.0"}, {"notes", "Grafik baru"}, {"size", 123456}, {"critical", true}}));
}

TEST_F(UpdatesTest, BadVersionsAndTheActiveBundleAreNotOfferedAgain) {
  ASSERT_TRUE(ctx.bundles->install("2.7.0", bundle("2.7.0")).ok());
  ctx.bundles->boot("main");
  // Booting a trial bundle and then reporting a failure marks 2.7.0 as bad, so the same manifest
  // stops being offered.
  ctx.bundles->failed("main");  // 2.7.0 is bad now
  EXPECT_TRUE(content_of(manifest_for("2.7.0", bundle("2.7.0"))).is_null());
  EXPECT_FALSE(content_of(manifest_for("2.7.1", bundle("2.7.1"))).is_null());
  ASSERT_TRUE(ctx.bundles->install("2.7.1", bundle("2.7.1")).ok());
  // Once 2.7.1 is installed it is the active version, and a manifest that names it offers nothing.
  EXPECT_TRUE(content_of(manifest_for("2.7.1", bundle("2.7.1"))).is_null()) << "the active version is current";
}

TEST_F(UpdatesTest, ABuildWithoutKeysStaysOffTheNetwork) {
  ctx.config.bundle_key.clear();
  ctx.config.installer_key.clear();
  publish(manifest_for("2.7.0", bundle("2.7.0")), bundle("2.7.0"));
  auto r = check();
  ASSERT_TRUE(r.ok()) << r.error;
  // Without keys, all four members are null and no request is made, even though a valid manifest
  // is being served.
  EXPECT_EQ(r.value, (Json{{"content", nullptr}, {"shell", nullptr}, {"content_error", nullptr}, {"shell_error", nullptr}}));
  EXPECT_EQ(download("2.7.0").error, "Tanda tangan pembaruan tidak sah");
  EXPECT_EQ(call("shell_update_install", {{"beta", false}}).error, "Tidak ada pembaruan aplikasi");
  EXPECT_TRUE(platform.http_requests().empty());
  // An empty active version means nothing was installed.
  EXPECT_FALSE(ctx.bundles->state().active);
}

TEST_F(UpdatesTest, WhatIsNotAManifest) {
  const Json good = manifest_for("2.7.0", bundle("2.7.0"));
  // Helpers that take one member away from a valid manifest, or replace it with a wrong value.
  auto without = [&](const char* member) {
    Json m = good;
    m.erase(member);
    return m.dump();
  };
  auto with = [&](const char* member, Json v) {
    Json m = good;
    m[member] = std::move(v);
    return m.dump();
  };
  // Rollout must be a whole number from 0 to 255, size a non-negative number, and the bundle
  // address https.
  const std::pair<const char*, std::string> rows[] = {
      {"not JSON", "<html>"},
      {"not an object", "[1]"},
      {"no version", without("version")},
      {"no url", without("url")},
      {"no sha256", without("sha256")},
      {"no sig", without("sig")},
      {"version as a number", with("version", 270)},
      {"size as text", with("size", "12")},
      {"negative size", with("size", -1)},
      {"notes as a list", with("notes", Json::array())},
      {"critical as text", with("critical", "true")},
      {"rollout past 255", with("rollout", 256)},
      {"rollout as a fraction", with("rollout", 50.5)},
      {"min_shell as a number", with("min_shell", 1)},
      {"a bundle address that is not https", with("url", "http://update.test/files/bundle.html")},
  };
  for (const auto& [name, text] : rows) {
    SCOPED_TRACE(name);
    // The parser must reject each text on its own, apart from any network call.
    EXPECT_FALSE(parse_content_manifest(text));
    platform.serve(kContentStable, {200, text});
    platform.serve(kShellStable, {200, shell_current()});
    auto r = check();
    // Because the shell half answered, a broken content manifest shows up as content_error instead
    // of failing the whole call.
    ASSERT_TRUE(r.ok()) << "the shell half answered, so the call answers";
    EXPECT_EQ(r.value["content"], Json());
    EXPECT_EQ(r.value["content_error"], "Manifest pembaruan tidak dikenal");
  }
}

TEST_F(UpdatesTest, RolloutBucketIsStableAndSpreads) {
  // The bucket depends only on the id and the version, so repeated calls agree.
  EXPECT_EQ(rollout_bucket("", "2.7.0"), rollout_bucket("", "2.7.0"));
  // The first 8 hex digits of SHA-256 of "|2.7.0", as a number, modulo 100.
  EXPECT_EQ(rollout_bucket("", "2.7.0"), std::stoul(sha256_hex("|2.7.0").substr(0, 8), nullptr, 16) % 100);
  // 2000 different ids, each the hash of a counter, must land only in buckets 0 to 99 and must
  // reach every one of them.
  int seen[100] = {};
  for (int i = 0; i < 2000; ++i) {
    const auto b = rollout_bucket(sha256_hex(std::to_string(i)), "2.7.0");
    ASSERT_LT(b, 100u);
    ++seen[b];
  }
  for (int b = 0; b < 100; ++b) EXPECT_GT(seen[b], 0) << "bucket " << b << " is never used";
}

TEST_F(UpdatesTest, CheckSaysWhichHalfFailed) {
  struct Row {
    const char* name;
    std::optional<FakeHttp> content, shell;
    // A string here means the call as a whole fails with that text; an object is the answer
    // expected on success.
    Json reply;  // an object, or a text: the call's error
  };
  // When both halves fail, the call fails with the content half's text; when only one fails, the
  // call answers and names that half's error.
  const Row rows[] = {
      {"content answered 500, shell has nothing new", FakeHttp{500, "oops"}, FakeHttp{200, shell_current()},
       {{"content", nullptr}, {"shell", nullptr}, {"content_error", "Server pembaruan menjawab 500"}, {"shell_error", nullptr}}},
      {"both failed: the content half's text", FakeHttp{500, "oops"}, FakeHttp{404, ""}, "Server pembaruan menjawab 500"},
      {"no connection at all", std::nullopt, std::nullopt, "Tidak bisa terhubung ke server. Periksa koneksi internet Anda."},
      {"missing manifest", FakeHttp{404, ""}, std::nullopt, "Server pembaruan menjawab 404"},
      {"content fine, shell unreachable", FakeHttp{200, content_current()}, std::nullopt,
       {{"content", nullptr},
        {"shell", nullptr},
        {"content_error", nullptr},
        {"shell_error", "Tidak bisa terhubung ke server. Periksa koneksi internet Anda."}}},
      {"a broken manifest body", FakeHttp{.status = 200, .body = "{}", .breaks = true}, FakeHttp{404, ""},
       "Manifest pembaruan tidak dikenal"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // A row without a reply means the fake network refuses the connection.
    platform.serve(kContentStable, row.content.value_or(FakeHttp{.no_connection = true}));
    platform.serve(kShellStable, row.shell.value_or(FakeHttp{.no_connection = true}));
    auto r = check();
    if (row.reply.is_string()) {
      EXPECT_EQ(r.error, row.reply.get<std::string>());
    } else {
      ASSERT_TRUE(r.ok()) << r.error;
      EXPECT_EQ(r.value, row.reply);
    }
  }
}

TEST_F(UpdatesTest, OriginThatIsNotHttpsIsRefused) {
  // The origin is checked before any request is made, and downloads refuse it with the same text.
  ctx.config.update_origin = "http://update.test";
  auto r = check();
  EXPECT_EQ(r.error, "Alamat pembaruan tidak valid");
  EXPECT_TRUE(platform.http_requests().empty());
  EXPECT_EQ(download("2.7.0").error, "Alamat pembaruan tidak valid");
}

TEST_F(UpdatesTest, DownloadInstallsAVerifiedBundleOnTrial) {
  const std::string body = bundle("2.7.0");
  Json m = manifest_for("2.7.0", body);
  // The hash is rewritten in upper case to show that the comparison ignores hex case.
  m["sha256"] = sha256_hex(body);
  for (char& c : m["sha256"].get_ref<std::string&>()) c = static_cast<char>(std::toupper(c));  // either case
  publish(m, body);
  auto r = download("2.7.0");
  ASSERT_TRUE(r.ok()) << r.error;
  // A successful download answers with null.
  EXPECT_EQ(r.value, Json());
  const BundleState s = ctx.bundles->state();
  EXPECT_EQ(s.active, "2.7.0");
  EXPECT_TRUE(s.trial);
  // The new bundle becomes active on trial and flagged as just updated.
  EXPECT_TRUE(s.just_updated);
  EXPECT_EQ(testing::read_text(ctx.data_folder / "bundles" / "2.7.0.html"), body);
  EXPECT_EQ(platform.http_requests().back().url, kBundleUrl);
  // The bundle request is capped at kBundleMax.
  EXPECT_EQ(platform.http_requests().back().max_body, kBundleMax);
}

TEST_F(UpdatesTest, DownloadInstallsEvenAVersionThatFailedBefore) {
  ASSERT_TRUE(ctx.bundles->install("2.7.0", bundle("2.7.0")).ok());
  ctx.bundles->boot("main");
  ctx.bundles->failed("main");
  publish(manifest_for("2.7.0", bundle("2.7.0")), bundle("2.7.0"));
  ASSERT_TRUE(download("2.7.0").ok());
  // Asking for a bad version explicitly installs it again and clears the bad list.
  EXPECT_TRUE(ctx.bundles->state().bad.empty());
}

// Every refusal, each with its text; the store is as before and no file was added.
TEST_F(UpdatesTest, RefusedDownloadsInstallNothing) {
  // good is the body every row starts from; old_signed is a genuine signed page for an older
  // version.
  const std::string good = bundle("2.7.0");
  const std::string old_signed = bundle("2.6.5");  // a real, signed, older page
  struct Row {
    const char* name;
    // Each row damages the manifest, the body or the HTTP reply before anything is served.
    std::function<void(Json& m, std::string& body, FakeHttp& file)> damage;
    std::string error;
  };
  const Row rows[] = {
      {"the manifest moved on to another version", [](Json& m, std::string&, FakeHttp&) { m["version"] = "2.7.1"; },
       "Versi pembaruan sudah berganti, coba periksa lagi"},
      {"the bundle is missing", [](Json&, std::string&, FakeHttp& f) { f.status = 404; }, "Unduhan gagal (404)"},
      {"no connection for the bundle", [](Json&, std::string&, FakeHttp& f) { f.no_connection = true; },
       "Tidak bisa terhubung ke server. Periksa koneksi internet Anda."},
      {"declared length over 64 MiB", [](Json&, std::string&, FakeHttp& f) { f.declared = kBundleMax + 1; },
       "Berkas pembaruan terlalu besar"},
      {"an undeclared body over 64 MiB",
       [](Json&, std::string& body, FakeHttp& f) {
         // With no length declared, only reading past the limit can reveal that the body is too
         // large.
         f.declare_length = false;
         body.resize(kBundleMax + 1, ' ');
       },
       "Berkas pembaruan terlalu besar"},
      {"the connection broke in the body", [](Json&, std::string&, FakeHttp& f) { f.breaks = true; },
       "Tidak bisa terhubung ke server. Periksa koneksi internet Anda."},
      {"a tampered bundle", [](Json&, std::string& body, FakeHttp&) { body += "<script>evil()</script>"; },
       "Berkas pembaruan rusak saat diunduh"},
      {"a wrong signature",
       [this](Json& m, std::string&, FakeHttp&) { m["sig"] = sign("something else"); },
       "Tanda tangan pembaruan tidak sah"},
      {"a signature of the wrong length", [](Json& m, std::string&, FakeHttp&) { m["sig"] = "AAAA"; },
       "Tanda tangan pembaruan tidak sah"},
      {"a signature that is not base64", [](Json& m, std::string&, FakeHttp&) { m["sig"] = "??"; },
       "Tanda tangan pembaruan tidak sah"},
      {"a signed page whose document type is in lower case",
       [this](Json& m, std::string& body, FakeHttp&) {
         // substr(15) drops the 15 characters of "<!DOCTYPE html>". The hash and signature are
         // then redone, so only the lower-case document type is wrong.
         body = "<!doctype html>" + body.substr(15);
         m["sha256"] = sha256_hex(body);
         m["sig"] = sign(body);
       },
       "Isi pembaruan tidak dikenal"},
      {"an old signed bundle offered as a newer version",
       [&](Json& m, std::string& body, FakeHttp&) {
         // The hash and signature are valid for this body, so only the version inside the page
         // gives it away.
         body = old_signed;
         m["sha256"] = sha256_hex(body);
         m["sig"] = sign(body);
       },
       "Versi di dalam berkas pembaruan tidak cocok dengan manifest"},
      {"a signed bundle that names no version of its own",
       [this](Json& m, std::string& body, FakeHttp&) {
         body = "<!DOCTYPE html><html><head><title>x</title></head></html>";
         m["sha256"] = sha256_hex(body);
         m["sig"] = sign(body);
       },
       "Versi di dalam berkas pembaruan tidak cocok dengan manifest"},
  };
  // An installed 2.6.5 gives the store a state that every refused row must leave unchanged.
  ASSERT_TRUE(ctx.bundles->install("2.6.5", bundle("2.6.5")).ok());
  const BundleState before = ctx.bundles->state();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Json m = manifest_for("2.7.0", good);
    std::string body = good;
    FakeHttp file{200, ""};
    row.damage(m, body, file);
    // The body is set after the damage step, so a row's change to the body reaches the served
    // file.
    file.body = body;
    platform.serve(kContentStable, {200, m.dump()});
    platform.serve(kBundleUrl, file);
    // Every row asks for 2.7.0, which is why a manifest now naming 2.7.1 is refused as a changed
    // version.
    EXPECT_EQ(download("2.7.0").error, row.error);
    EXPECT_EQ(ctx.bundles->state(), before);
    EXPECT_FALSE(fs::exists(ctx.data_folder / "bundles" / "2.7.0.html"));
  }
}

TEST_F(UpdatesTest, ABundleBelowTheActiveOneIsRefused) {
  // With 2.8.0 active, an older bundle is refused even though it is correctly signed.
  ASSERT_TRUE(ctx.bundles->install("2.8.0", bundle("2.8.0")).ok());
  publish(manifest_for("2.7.0", bundle("2.7.0")), bundle("2.7.0"));
  EXPECT_EQ(download("2.7.0").error, "Versi pembaruan lebih lama dari yang sedang dipakai");
  EXPECT_EQ(ctx.bundles->state().active, "2.8.0");
  EXPECT_FALSE(fs::exists(ctx.data_folder / "bundles" / "2.7.0.html"));
}

TEST_F(UpdatesTest, ManifestErrorsOfTheDownloadAreTheCheckTexts) {
  platform.serve(kContentStable, {503, ""});
  EXPECT_EQ(download("2.7.0").error, "Server pembaruan menjawab 503");
  platform.serve(kContentStable, {200, "[]"});
  EXPECT_EQ(download("2.7.0").error, "Manifest pembaruan tidak dikenal");
  // Leaving out beta fails the call rather than defaulting to the stable channel.
  EXPECT_EQ(call("update_download", {{"version", "2.7.0"}}).kind, Response::Kind::Error) << "beta is required";
}

TEST(BundleInnerVersion, ReadsTheHeadOnly) {
  EXPECT_EQ(bundle_inner_version("<head><meta name=\"tulima-version\" content=\"2.7.0\"></head>"), "2.7.0");
  // A version meta tag after the head is ignored.
  EXPECT_EQ(bundle_inner_version("<head></head><body><meta name=\"tulima-version\" content=\"9.9.9\">"), std::nullopt);
  // A content attribute with no closing quote yields no version.
  EXPECT_EQ(bundle_inner_version("<head><meta name=\"tulima-version\" content=\"2.7.0"), std::nullopt);
  EXPECT_EQ(bundle_inner_version(""), std::nullopt);
}

}  // namespace
}  // namespace tulima
