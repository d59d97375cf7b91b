// Detached signatures in the minisign format, verified with libsodium: the Ed25519 key of a
// public-key file, the signature file with its trusted comment, both the plain ("Ed") and
// the prehashed ("ED", BLAKE2b-512 of the message) forms.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tulima {

struct MinisignKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> key{};
};

// The key from the text of a public-key file (a comment line, then the key line), from the
// key line alone, or from either given as standard base64 (as build settings carry it).
std::optional<MinisignKey> parse_minisign_key(std::string_view text);

// True when `signature` (the text of a .minisig file) signs `message` under `key`: the key
// ids match, the signature over the message (or its BLAKE2b-512 digest) verifies, and so
// does the global signature over the signature and the trusted comment.
bool minisign_verify(const MinisignKey& key, std::string_view signature, std::string_view message);

// Standard base64 (with padding) to bytes; nullopt for anything else. Blanks around are trimmed.
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace tulima
