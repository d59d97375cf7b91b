/*
 * Turns raw device sources into identifiers. smbios_uuid walks an SMBIOS table to its first type-1
 * structure and formats the UUID. usable drops values that are short, listed placeholders, or that
 * carry no distinguishing character. device_identifier hashes the scheme, the source name and the
 * normalised value. device_identifiers tries both sources in a fixed order and skips any source
 * that yields nothing.
 */
#include "core/device_id.hpp"

#include <array>
#include <cstdint>

#include "core/bundles.hpp"

namespace tulima {
namespace {

std::string_view trim(std::string_view s) {
  // NUL counts as blank, so a value read together with its terminator trims to the same text.
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::uint8_t at(std::string_view d, std::size_t i) { return static_cast<std::uint8_t>(d[i]); }

// Values that firmware writes when it has no real UUID.
constexpr std::array<std::string_view, 4> kPlaceholders = {
    "00000000-0000-0000-0000-000000000000", "FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF",
    "03000200-0400-0500-0006-000700080009", "12345678-1234-5678-90AB-CDDEEFAABBCC"};

std::optional<std::string> usable(std::string text) {
  // Tests run on trimmed upper-case text, but the caller's untrimmed text is what is returned.
  const std::string u = upper(trim(text));
  // Fewer than 32 characters cannot carry the 32 hex digits of a UUID.
  if (u.size() < 32) return std::nullopt;
  for (auto p : kPlaceholders)
    if (u == p) return std::nullopt;
  bool telling = false;
  for (char c : u)
    if ((c >= '1' && c <= '9') || (c >= 'A' && c <= 'E')) telling = true;
  if (!telling) return std::nullopt;
  return text;
}

// The UUID text of a type-1 structure's 16 bytes.
std::string uuid_text(std::string_view u, bool little_endian_fields) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  auto put = [&](std::uint8_t b) {
    out += hex[b >> 4];
    out += hex[b & 15];
  };
  auto field = [&](std::size_t from, std::size_t len) {
    // With little_endian_fields, a field's bytes are emitted last to first: stored bytes 33 22 11
    // 00 in the first field print as 00112233.
    for (std::size_t i = 0; i < len; ++i) put(at(u, little_endian_fields ? from + len - 1 - i : from + i));
  };
  field(0, 4);
  out += '-';
  field(4, 2);
  out += '-';
  field(6, 2);
  out += '-';
  // The last two groups are always printed in stored order.
  put(at(u, 8));
  put(at(u, 9));
  out += '-';
  for (std::size_t i = 10; i < 16; ++i) put(at(u, i));
  return out;
}

}  // namespace

std::optional<std::string> smbios_uuid(std::string_view data) {
  // The first 8 bytes are a header: the version pair at bytes 1 and 2, and a little-endian 32-bit
  // table length at bytes 4 to 7. The table follows the header.
  if (data.size() < 8) return std::nullopt;
  const unsigned major = at(data, 1), minor = at(data, 2);
  const std::uint64_t declared = std::uint64_t{at(data, 4)} | std::uint64_t{at(data, 5)} << 8 |
                                 std::uint64_t{at(data, 6)} << 16 | std::uint64_t{at(data, 7)} << 24;
  std::string_view table = data.substr(8);
  // A declared length shorter than the data trims the table. A longer declared length is ignored,
  // and the data's own end is used.
  if (declared < table.size()) table = table.substr(0, declared);
  if (table.size() < 4) return std::nullopt;
  // From version 2.6 on, for example 2.6 or 3.0 but not 2.5, the first three UUID fields are read
  // byte-reversed.
  const bool little = major > 2 || (major == 2 && minor >= 6);

  std::size_t pos = 0;
  // Every step moves past at least one structure header, so the walk is bounded by the table.
  while (pos + 4 <= table.size()) {
    const std::uint8_t type = at(table, pos), len = at(table, pos + 1);
    // A length under 4, a structure running past the table, or type 127 ends the walk.
    if (len < 4 || pos + len > table.size() || type == 127) break;
    // The UUID is the 16 bytes at offset 8 of a type-1 structure at least 25 bytes long. The first
    // such structure decides, even when usable rejects its UUID.
    if (type == 1 && len >= 25) return usable(uuid_text(table.substr(pos + 8, 16), little));
    // Past the formatted part, the string area ends with two zero bytes.
    std::size_t p = pos + len;
    while (p + 1 < table.size() && !(table[p] == '\0' && table[p + 1] == '\0')) ++p;
    // Steps over the double zero. When none is found, p stops at the last byte and pos lands one
    // past the table, which the next check catches.
    pos = p + 2;
    if (pos > table.size() || table.size() - pos < 4) break;
  }
  return std::nullopt;
}

std::string device_identifier(std::string_view source, std::string_view value) {
  std::string text(kDeviceScheme);
  text += source;
  text += '|';
  text += lower(trim(value));
  // The input is, for example, "tulima-device-v1|smbios|" followed by the lower-case UUID, so the
  // same value hashes the same whatever its case or surrounding blanks.
  return sha256_hex(text);
}

std::vector<std::string> device_identifiers(const DeviceSources& sources) {
  std::vector<std::string> out;
  if (sources.smbios)
    if (auto uuid = smbios_uuid(*sources.smbios)) out.push_back(device_identifier("smbios", *uuid));
  if (sources.machine_id) {
    std::string_view id = *sources.machine_id;
    while (!id.empty() && id.back() == '\0') id.remove_suffix(1);
    if (!id.empty()) out.push_back(device_identifier("machineguid", id));
  }
  return out;
}

}  // namespace tulima
