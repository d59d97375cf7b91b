// A shell with the test keys, an update origin on the fake network and a bundle store, with
// helpers that sign bundles the way the release tooling does.
#pragma once

#include <sodium.h>

#include <fstream>
#include <string>

#include "core/bundles.hpp"
#include "core/shell_update.hpp"
#include "core/updates.hpp"
#include "shell_fixture.hpp"

#ifndef TULIMA_TEST_KEYS
#error "TULIMA_TEST_KEYS names shell/tests/keys"
#endif

namespace tulima::testing {

inline std::string test_key_file(const std::string& name) {
  return read_text(std::filesystem::path(TULIMA_TEST_KEYS) / name);
}

inline std::string to_base64(std::string_view bytes) {
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating zero
  return out;
}

inline const std::string kOrigin = "https://update.test";
inline const std::string kContentStable = kOrigin + "/update/content-stable.json";
inline const std::string kContentBeta = kOrigin + "/update/content-beta.json";
inline const std::string kShellStable = kOrigin + "/update/shell-stable.json";
inline const std::string kShellBeta = kOrigin + "/update/shell-beta.json";
inline const std::string kBundleUrl = kOrigin + "/files/bundle.html";

class UpdateFixture : public ShellFixture {
 protected:
  UpdateFixture() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium");
    std::string seed_hex = test_key_file("bundle_test.seed");
    while (!seed_hex.empty() && (seed_hex.back() == '\n' || seed_hex.back() == ' ')) seed_hex.pop_back();
    unsigned char seed[crypto_sign_SEEDBYTES];
    sodium_hex2bin(seed, sizeof seed, seed_hex.data(), seed_hex.size(), nullptr, nullptr, nullptr);
    crypto_sign_seed_keypair(pk_, sk_, seed);
    ctx.config.update_origin = kOrigin;
    ctx.config.bundle_key = to_base64(std::string_view(reinterpret_cast<char*>(pk_), sizeof pk_));
    ctx.config.installer_key = to_base64(test_key_file("installer_test.pub"));
    ctx.bundles = std::make_shared<BundleStore>(ctx.data_folder / "bundles", ctx.config.content_version);
  }

  std::string sign(std::string_view body) const {
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(body.data()), body.size(), sk_);
    return to_base64(std::string_view(reinterpret_cast<char*>(sig), sizeof sig));
  }

  // A bundle as the page build makes it: the document type, then its version in the head.
  static std::string bundle(const std::string& version, const std::string& inner = "") {
    return "<!DOCTYPE html>\n<html lang=\"id\"><head><meta charset=\"utf-8\">\n<meta name=\"tulima-version\" content=\"" +
           (inner.empty() ? version : inner) + "\"><title>Tulima</title></head><body></body></html>";
  }

  // The manifest that describes `body` truthfully as `version`, with extra members.
  Json manifest_for(const std::string& version, const std::string& body, Json extra = Json::object()) const {
    Json m = {{"version", version}, {"url", kBundleUrl}, {"sha256", sha256_hex(body)}, {"sig", sign(body)},
              {"size", body.size()}};
    for (auto& [k, v] : extra.items()) m[k] = v;
    return m;
  }

  // Publishes `body` as the bundle and `m` as the stable content manifest.
  void publish(const Json& m, const std::string& body) {
    platform.serve(kContentStable, {200, m.dump()});
    platform.serve(kBundleUrl, {200, body});
  }

  // A shell manifest that names the running shell: no shell offer, and no failure.
  static std::string shell_current() {
    return Json{{"version", "1.0.0"},
                {"platforms", {{std::string(shell_platform_key()), {{"url", kOrigin + "/t.deb"}, {"signature", "AA=="}}}}}}
        .dump();
  }
  // A content manifest of the built-in version: no content offer, and no failure.
  static std::string content_current() {
    return Json{{"version", "2.6.0"}, {"url", kBundleUrl}, {"sha256", "00"}, {"sig", "AA=="}}.dump();
  }

  unsigned char pk_[crypto_sign_PUBLICKEYBYTES];
  unsigned char sk_[crypto_sign_SECRETKEYBYTES];
};

}  // namespace tulima::testing
