/*
 * Checks minisign signatures. base64_decode undoes the standard base64 of the key and signature
 * lines. parse_minisign_key takes the key id and the Ed25519 key out of a key file's key line.
 * minisign_verify splits a signature file into four lines, checks the signature over the message,
 * then checks the global signature over that signature and the trusted comment. trim and lines_of
 * do the text splitting for both, and nothing is kept between calls.
 */
#include "core/minisign.hpp"

#include <sodium.h>

#include <algorithm>
#include <vector>

namespace tulima {
namespace {

constexpr std::string_view kTrustedPrefix = "trusted comment: ";

// Only space, tab, CR and LF count as blanks.
std::string_view trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// The lines of a text, without their line ends ("\n" or "\r\n").
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> out;
  // Because the loop stops once the text is used up, a final "\n" adds no empty last line;
  // "a\n\nb" still gives "a", "", "b".
  while (!text.empty()) {
    auto nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (line.ends_with('\r')) line.remove_suffix(1);
    out.push_back(line);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return out;
}

const unsigned char* u8(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

}  // namespace

std::optional<std::string> base64_decode(std::string_view text) {
  text = trim(text);
  if (text.empty() || text.size() % 4 != 0) return std::nullopt;
  // The buffer is sized for the largest decode, and padding shortens it: "YQ==" reserves 3 bytes
  // and ends with len 1.
  std::string out(text.size() / 4 * 3, '\0');
  std::size_t len = 0;
  const char* end = nullptr;
  // libsodium must consume every character (end reaching the text's end), so trailing characters
  // it stops at make the whole decode fail.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                        &len, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size())
    return std::nullopt;
  out.resize(len);
  return out;
}

std::optional<MinisignKey> parse_minisign_key(std::string_view text) {
  text = trim(text);
  std::string decoded;
  // A build setting carries the whole file as base64; the file's key line is base64 too,
  // of exactly 42 bytes ("Ed", the key id, the key).
  if (auto d = base64_decode(text); d && d->size() != 42) {
    decoded = std::move(*d);
    text = trim(decoded);
  }
  auto lines = lines_of(text);
  // Two lines with the comment first use the second line, and a single line is the key line; any
  // other count is refused.
  if (lines.size() == 2 && lines[0].starts_with("untrusted comment:")) text = lines[1];
  else if (lines.size() != 1) return std::nullopt;
  auto raw = base64_decode(text);
  if (!raw || raw->size() != 42 || raw->compare(0, 2, "Ed") != 0) return std::nullopt;
  MinisignKey k;
  // Bytes 2 to 9 are the key id and bytes 10 to 41 the 32-byte key.
  std::copy(raw->begin() + 2, raw->begin() + 10, k.key_id.begin());
  std::copy(raw->begin() + 10, raw->end(), k.key.begin());
  return k;
}

bool minisign_verify(const MinisignKey& key, std::string_view signature, std::string_view message) {
  auto lines = lines_of(signature);
  while (!lines.empty() && trim(lines.back()).empty()) lines.pop_back();
  if (lines.size() != 4 || !lines[0].starts_with("untrusted comment:") || !lines[2].starts_with(kTrustedPrefix))
    return false;
  auto sig = base64_decode(lines[1]);
  auto global = base64_decode(lines[3]);
  // The signature line decodes to 74 bytes: the two-letter algorithm, the 8-byte key id and the
  // 64-byte Ed25519 signature. The global line is one bare signature.
  if (!sig || sig->size() != 74 || !global || global->size() != crypto_sign_BYTES) return false;
  const std::string_view alg = std::string_view(*sig).substr(0, 2);
  if (alg != "Ed" && alg != "ED") return false;
  // A signature made under another key id fails here, before any signature is checked.
  if (!std::equal(key.key_id.begin(), key.key_id.end(), u8(*sig) + 2)) return false;
  const std::string_view detached = std::string_view(*sig).substr(10, crypto_sign_BYTES);

  bool ok;
  if (alg == "ED") {
    // In the "ED" form the signature covers the unkeyed 64-byte BLAKE2b digest of the message, not
    // the message itself.
    unsigned char digest[crypto_generichash_BYTES_MAX];
    crypto_generichash(digest, sizeof digest, u8(message), message.size(), nullptr, 0);
    ok = crypto_sign_verify_detached(u8(detached), digest, sizeof digest, key.key.data()) == 0;
  } else {
    ok = crypto_sign_verify_detached(u8(detached), u8(message), message.size(), key.key.data()) == 0;
  }
  if (!ok) return false;
  // The trusted comment is signed together with the signature: it cannot be swapped.
  std::string signed_comment(detached);
  // The global signature covers the 64 signature bytes followed by the comment text after its
  // prefix, without a line end.
  signed_comment += lines[2].substr(kTrustedPrefix.size());
  return crypto_sign_verify_detached(u8(*global), u8(signed_comment), signed_comment.size(), key.key.data()) == 0;
}

}  // namespace tulima
