// The shell's own update: minisign verification against vectors made with the minisign
// tool and the test key (shell/tests/keys), the shell manifest, and shell_update_install on
// the fake platform. Also the device identifiers of the rollout.
#include <gtest/gtest.h>

#include "core/device_id.hpp"
#include "core/lifecycle.hpp"
#include "core/minisign.hpp"
#include "core/shell_update.hpp"
#include "update_fixture.hpp"

namespace tulima {
namespace {

namespace fs = std::filesystem;
using testing::FakeHttp;
using testing::kShellBeta;
using testing::kShellStable;
using testing::test_key_file;
using testing::to_base64;
using testing::UpdateFixture;

// ----- minisign -----

class MinisignTest : public ::testing::Test {
 protected:
  // sodium_init returns 0 on first initialisation and 1 if libsodium was already initialised; only
  // a negative value means failure.
  void SetUp() override { ASSERT_GE(sodium_init(), 0); }
  const std::string pub = test_key_file("installer_test.pub");
  const std::string message = test_key_file("package.bin");
  const std::string prehashed = test_key_file("package.bin.minisig");
  const std::string legacy = test_key_file("package.bin.legacy.minisig");
};

TEST_F(MinisignTest, KeyIsReadInEveryFormItTravelsIn) {
  auto from_file = parse_minisign_key(pub);
  ASSERT_TRUE(from_file);
  // The public key file's second line: the base64 key without the untrusted comment line above it.
  const std::string key_line = pub.substr(pub.find('\n') + 1);
  // The key must be found whether the whole file arrives base64-encoded, as its key line alone, or
  // with a trailing newline. Each form must give the same key and key id.
  for (const std::string& form : {to_base64(pub), key_line, pub + "\n"}) {
    auto k = parse_minisign_key(form);
    ASSERT_TRUE(k) << form;
    EXPECT_EQ(k->key, from_file->key);
    EXPECT_EQ(k->key_id, from_file->key_id);
  }
  EXPECT_EQ(to_base64(pub).size(), 152u) << "the build setting's length";
  // Rejected: an empty text, a text too short to be a key, a comment line over a payload that is
  // not a key, and 42 bytes that do not begin with a key's algorithm bytes. 42 bytes is the size
  // of a raw minisign key: 2 bytes of algorithm, 8 of key id, 32 of key.
  for (const std::string& bad : {std::string(), std::string("RWQ"), "untrusted comment: x\n" + to_base64("Ed123"),
                                 to_base64(std::string(42, 'x'))})
    EXPECT_FALSE(parse_minisign_key(bad)) << bad;
}

TEST_F(MinisignTest, VerifiesTheToolsSignatures) {
  const auto key = *parse_minisign_key(pub);
  // Both signature algorithms the tool writes must verify against the same key.
  EXPECT_TRUE(minisign_verify(key, prehashed, message)) << "prehashed (ED), the tool's default";
  EXPECT_TRUE(minisign_verify(key, legacy, message)) << "legacy (Ed)";
}

TEST_F(MinisignTest, RefusesAnythingChanged) {
  const auto key = *parse_minisign_key(pub);
  auto line = [](const std::string& sig, int n) {
    std::size_t at = 0;
    for (int i = 0; i < n; ++i) at = sig.find('\n', at) + 1;
    return std::pair{at, sig.find('\n', at)};
  };
  auto replace_line = [&](std::string sig, int n, const std::string& text) {
    auto [from, to] = line(sig, n);
    return sig.replace(from, to - from, text);
  };
  // The signature line with one byte of the key id changed (base64 re-encoded).
  auto other_key_id = [&](const std::string& sig) {
    auto [from, to] = line(sig, 1);
    std::string raw = *base64_decode(sig.substr(from, to - from));
    // The decoded signature line begins with two algorithm bytes, so byte 2 is the first byte of
    // the key id.
    raw[2] ^= 1;
    return replace_line(sig, 1, to_base64(raw));
  };
  const std::pair<const char*, std::function<bool()>> rows[] = {
      {"another message", [&] { return minisign_verify(key, prehashed, message + "x"); }},
      {"a legacy signature over another message", [&] { return minisign_verify(key, legacy, "x" + message); }},
      {"a changed trusted comment",
       [&] { return minisign_verify(key, replace_line(prehashed, 2, "trusted comment: file:other.bin"), message); }},
      {"another key id", [&] { return minisign_verify(key, other_key_id(prehashed), message); }},
      {"a missing global signature", [&] { return minisign_verify(key, prehashed.substr(0, line(prehashed, 3).first), message); }},
      {"garbage", [&] { return minisign_verify(key, "untrusted comment:\nAAAA\ntrusted comment: \nAAAA\n", message); }},
      {"an empty text", [&] { return minisign_verify(key, "", message); }},
  };
  // Rows run in order against the same key.
  for (const auto& [name, verify] : rows) EXPECT_FALSE(verify()) << name;
}

// ----- the shell manifest and shell_update_install -----

class ShellUpdateTest : public UpdateFixture {
 protected:
  // These are the bytes the test signatures were made over, so the manifest's signature matches
  // them.
  const std::string package = test_key_file("package.bin");
  const std::string package_url = testing::kOrigin + "/files/tulima_1.0.1_amd64.deb";

  // Each field in extra overwrites a whole top-level entry, so passing "platforms" replaces the
  // entire platform map.
  Json manifest(const std::string& version, Json extra = Json::object()) const {
    Json m = {{"version", version},
              {"notes", "Perbaikan"},
              {"pub_date", "2026-12-01T00:00:00Z"},
              {"platforms",
               {{std::string(shell_platform_key()),
                 {{"url", package_url}, {"signature", to_base64(test_key_file("package.bin.minisig"))}}}}}};
    for (auto& [k, v] : extra.items()) m[k] = v;
    return m;
  }
  // Serves the manifest at url and the package at its fixed address, both with status 200.
  void publish(const Json& m, const std::string& url = kShellStable) {
    platform.serve(url, {200, m.dump()});
    platform.serve(package_url, {200, package});
  }
  // update_check also fetches the content manifest. It is served as current, so content_error
  // stays null and only the shell half varies.
  Response shell_half() {
    platform.serve(testing::kContentStable, {200, content_current()});
    return call("update_check", {{"beta", false}});
  }
};

TEST_F(ShellUpdateTest, OfferFromTheShellManifest) {
  struct Row {
    const char* name;
    Json manifest;
    Json shell;        // the offer
    Json shell_error;  // or why there is none
  };
  // An offer carries version, notes and critical. critical is true only for the JSON boolean true,
  // and missing notes become an empty text. A version not above the running one gives neither an
  // offer nor an error. A manifest without this platform, with a non-https installer address or
  // with an unparsable version gives an error text instead.
  const Row rows[] = {
      {"a newer shell", manifest("1.0.1"), {{"version", "1.0.1"}, {"notes", "Perbaikan"}, {"critical", false}}, nullptr},
      {"critical true", manifest("1.0.1", {{"critical", true}}),
       {{"version", "1.0.1"}, {"notes", "Perbaikan"}, {"critical", true}}, nullptr},
      {"critical given as text counts as false", manifest("1.0.1", {{"critical", "true"}}),
       {{"version", "1.0.1"}, {"notes", "Perbaikan"}, {"critical", false}}, nullptr},
      {"no notes", [&] { Json m = manifest("1.1.0"); m.erase("notes"); return m; }(),
       {{"version", "1.1.0"}, {"notes", ""}, {"critical", false}}, nullptr},
      {"the running version is no offer", manifest("1.0.0"), nullptr, nullptr},
      {"an older version is no offer", manifest("0.9.0"), nullptr, nullptr},
      {"no entry for this platform", manifest("1.0.1", {{"platforms", {{"windows-x86_64", Json::object()}}}}), nullptr,
       "Pembaruan aplikasi belum tersedia untuk sistem ini"},
      {"an installer address that is not https",
       manifest("1.0.1", {{"platforms", {{std::string(shell_platform_key()), {{"url", "http://x/t.deb"}, {"signature", "AA=="}}}}}}),
       nullptr, "Manifest pembaruan tidak dikenal"},
      {"a version that is not a version", manifest("baru"), nullptr, "Manifest pembaruan tidak dikenal"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // publish replaces what the platform serves, so each row sees only its own manifest.
    publish(row.manifest);
    auto r = shell_half();
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.value["shell"], row.shell);
    EXPECT_EQ(r.value["shell_error"], row.shell_error);
    EXPECT_EQ(r.value["content_error"], nullptr);
  }
}

TEST_F(ShellUpdateTest, InstallVerifiesHandsOverAndRestarts) {
  publish(manifest("1.0.1"));
  // nullptr as the arguments is accepted and means the stable channel.
  auto r = call("shell_update_install", nullptr);  // no arguments: the stable channel
  ASSERT_TRUE(r.ok()) << r.error;
  const auto installed = platform.installed_packages();
  ASSERT_EQ(installed.size(), 1u);
  // installed_packages records each package handed to the installer as (path, bytes).
  EXPECT_EQ(installed[0].second, package) << "the installer gets exactly the verified bytes";
  EXPECT_EQ(installed[0].first.parent_path(), ctx.data_folder / "updates");
  EXPECT_FALSE(fs::exists(installed[0].first)) << "the package is removed once installed";
  EXPECT_TRUE(platform.restart_asked());
  // The last HTTP request is the package download, which must use kInstallerMax as its body limit.
  EXPECT_EQ(platform.http_requests().back().max_body, kInstallerMax);
}

TEST_F(ShellUpdateTest, TheRestartWaitsForThePagesAndACancelledQuitCancelsIt) {
  // With a main window and the window events installed, the restart is deferred: main is asked to
  // close first.
  platform.add_window("main");
  install_window_events(ctx);
  publish(manifest("1.0.1"));
  ASSERT_TRUE(call("shell_update_install", {{"beta", false}}).ok());
  EXPECT_EQ(platform.close_asks(), std::vector<std::string>{"main"}) << "the page saves and closes first";
  EXPECT_FALSE(platform.restart_asked());
  // quit_cancel withdraws the pending quit, so when main later answers and closes, the loop ends
  // without a restart.
  ASSERT_TRUE(call("quit_cancel").ok());  // the user kept a file open
  platform.answer_close("main", true);
  platform.close_window("main");
  EXPECT_TRUE(platform.loop_ended());
  EXPECT_FALSE(platform.restart_asked()) << "closing later is no restart";
}

TEST_F(ShellUpdateTest, InstallFollowsTheBetaChannel) {
  publish(manifest("1.0.1"), kShellBeta);
  EXPECT_TRUE(call("shell_update_install", {{"beta", true}}).ok());
  // The install's first request is the shell manifest, here taken from the beta address.
  EXPECT_EQ(platform.http_requests().front().url, kShellBeta);
}

TEST_F(ShellUpdateTest, RefusedInstallsChangeNothing) {
  struct Row {
    const char* name;
    std::function<void()> arrange;
    std::string error;
  };
  // Each row makes the install fail with the given text; the installer's own error reaches the
  // caller word for word.
  const Row rows[] = {
      {"no newer shell", [&] { publish(manifest("1.0.0")); }, "Tidak ada pembaruan aplikasi"},
      {"the manifest is missing", [&] { platform.serve(kShellStable, {404, ""}); }, "Server pembaruan menjawab 404"},
      {"a package changed after signing",
       [&] {
         publish(manifest("1.0.1"));
         platform.serve(package_url, {200, package + "x"});
       },
       "Tanda tangan pembaruan tidak sah"},
      {"a signature that is not base64",
       [&] {
         Json m = manifest("1.0.1");
         m["platforms"][std::string(shell_platform_key())]["signature"] = "*";
         publish(m);
       },
       "Tanda tangan pembaruan tidak sah"},
      {"the package is missing",
       [&] {
         publish(manifest("1.0.1"));
         platform.serve(package_url, {404, ""});
       },
       "Unduhan gagal (404)"},
      {"a package past the cap",
       [&] {
         publish(manifest("1.0.1"));
         // The declared length exceeds kInstallerMax while the body is a single byte, so the
         // refusal rests on the declared size alone.
         platform.serve(package_url, FakeHttp{.status = 200, .body = "x", .declared = kInstallerMax + 1});
       },
       "Berkas pembaruan terlalu besar"},
      {"the installer refuses",
       [&] {
         publish(manifest("1.0.1"));
         platform.answer_install(Error{"Packages were downgraded and -y was used without --allow-downgrades."});
       },
       "Packages were downgraded and -y was used without --allow-downgrades."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Every row starts with an installer that succeeds, so only the row's own arrangement can fail
    // the install.
    platform.answer_install(Status::Ok());
    row.arrange();
    const auto before = platform.installed_packages().size();
    EXPECT_EQ(call("shell_update_install", {{"beta", false}}).error, row.error);
    EXPECT_FALSE(platform.restart_asked());
    const auto after = platform.installed_packages();
    // Only when the installer itself refuses has a package reached it; every other failure comes
    // before the hand-over.
    if (row.error.starts_with("Packages")) EXPECT_EQ(after.size(), before + 1);
    else EXPECT_EQ(after.size(), before) << "nothing reached the installer";
    // Whatever the failure, the downloaded package must not remain in the updates folder.
    EXPECT_FALSE(fs::exists(ctx.data_folder / "updates" / "tulima-1.0.1.deb"));
  }
}

// ----- device identifiers -----

// An SMBIOS table in the raw-table form: the header, a BIOS structure (type 0) with its
// strings, a system structure (type 1) holding `uuid`, then the end structure.
std::string smbios(unsigned major, unsigned minor, const std::array<std::uint8_t, 16>& uuid, int type1_len = 27) {
  std::string t;
  // Type-0 structure: a 4-byte header whose length byte 18 covers itself plus 14 filler bytes,
  // then two strings and the extra NUL that ends its string set. That makes 30 bytes.
  t += std::string{'\0', 18, '\0', '\0'} + std::string(14, '\x01') + "Vendor" + '\0' + "1.0" + '\0' + '\0';
  // Type-1 header (length type1_len, handle 1), then four one-byte string indexes. The UUID
  // follows at offset 8 and ends at offset 24. The structure is padded with zeros up to type1_len.
  std::string s1 = {'\x01', static_cast<char>(type1_len), '\x01', '\0', 1, 2, 3, 4};
  for (auto b : uuid) s1 += static_cast<char>(b);
  s1.resize(static_cast<std::size_t>(type1_len), '\0');
  t += s1 + "Pabrik" + '\0' + '\0';
  // The end structure: type 127 with length 4, followed by its two NULs.
  t += std::string{'\x7f', 4, '\0', '\0', '\0', '\0'};
  const auto len = static_cast<std::uint32_t>(t.size());
  // Raw-table header: byte 1 is the major version, byte 2 the minor. The table length follows as a
  // little-endian 32-bit value in bytes 4 to 7, with only its low two bytes set.
  std::string head = {'\0', static_cast<char>(major), static_cast<char>(minor), '\0', static_cast<char>(len & 0xff),
                      static_cast<char>(len >> 8), '\0', '\0'};
  return head + t;
}

constexpr std::array<std::uint8_t, 16> kUuid = {0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66,
                                                0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};

TEST(DeviceId, SmbiosUuid) {
  // From 2.6 on, the first three UUID fields are read little-endian: stored 33 22 11 00 prints as
  // 00112233, 55 44 as 4455 and 77 66 as 6677. The last eight bytes print as stored, in upper-case
  // hex.
  EXPECT_EQ(smbios_uuid(smbios(2, 6, kUuid)), "00112233-4455-6677-8899-AABBCCDDEEFF") << "2.6+: little-endian fields";
  EXPECT_EQ(smbios_uuid(smbios(3, 0, kUuid)), "00112233-4455-6677-8899-AABBCCDDEEFF");
  EXPECT_EQ(smbios_uuid(smbios(2, 5, kUuid)), "33221100-5544-7766-8899-AABBCCDDEEFF") << "older: as stored";
  std::array<std::uint8_t, 16> zeros{}, ones;
  ones.fill(0xFF);
  std::array<std::uint8_t, 16> only_0_f = {0xF0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0F};
  // A UUID that is all zeros, all FF bytes, or made only of hex digits 0 and F gives no result.
  for (const auto& u : {zeros, ones, only_0_f}) EXPECT_EQ(smbios_uuid(smbios(2, 8, u)), std::nullopt);
  // A declared type-1 length of 24 is refused, even though the 16 UUID bytes end exactly at offset
  // 24.
  EXPECT_EQ(smbios_uuid(smbios(2, 8, kUuid, 24)), std::nullopt) << "a type-1 structure too short for a UUID";
  const std::string full = smbios(2, 8, kUuid);
  // The full table is 79 bytes: an 8-byte header, 30 for type 0, 35 for type 1 and 6 for the end.
  // The cuts fall inside the header, right after it, inside the type-0 header (11), inside the
  // type-1 header (40) and inside the UUID itself (60; the UUID spans 46 to 61).
  for (std::size_t cut : {0ul, 7ul, 8ul, 11ul, 40ul, 60ul}) EXPECT_EQ(smbios_uuid(full.substr(0, cut)), std::nullopt) << cut;
  std::string declared_short = full;
  // The table after the header is 71 bytes, and the system structure starts at offset 30 in it, so
  // 20 ends inside the BIOS structure.
  declared_short[4] = 20;  // the table's own length ends before the system structure
  EXPECT_EQ(smbios_uuid(declared_short), std::nullopt);
}

TEST(DeviceId, IdentifiersInOrder) {
  // No sources give no identifiers.
  EXPECT_TRUE(device_identifiers({}).empty());
  // The second source is a machine GUID with a leading space and two trailing NULs. The expected
  // hash input shows it trimmed and lower-cased, like the UUID text.
  const auto ids = device_identifiers({smbios(2, 8, kUuid), std::string(" 4C4C4544\0\0", 11)});
  ASSERT_EQ(ids.size(), 2u);
  // Each identifier is sha256_hex of kDeviceScheme, a source tag, "|" and the normalised value;
  // identifiers keep the order of their sources.
  EXPECT_EQ(ids[0], sha256_hex(std::string(kDeviceScheme) + "smbios|00112233-4455-6677-8899-aabbccddeeff"));
  EXPECT_EQ(ids[1], sha256_hex(std::string(kDeviceScheme) + "machineguid|4c4c4544"));
  // A zero UUID is skipped while the next source still yields one, so one unusable source does not
  // drop the rest.
  EXPECT_EQ(device_identifiers({smbios(2, 8, std::array<std::uint8_t, 16>{}), "abc"}).size(), 1u)
      << "a placeholder UUID gives no identifier";
}

}  // namespace
}  // namespace tulima
