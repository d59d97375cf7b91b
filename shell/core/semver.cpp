/*
 * Parses semantic versions and orders them by precedence. parse_version peels the text from the
 * right: after the first '+' come the build identifiers, after the first '-' of what remains come
 * the pre-release identifiers, and exactly three numeric core parts are left. Every part is kept
 * as a string. compare_versions ranks core numbers by length and then by digits, pre-release lists
 * by identifier, and build lists only as the last tie-break. version_greater parses both texts and
 * lets an invalid one lose.
 */
#include "core/semver.hpp"

#include <algorithm>

namespace tulima {
namespace {

bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool ident_chars(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
  });
}

// "0" passes; "01" and "" fail.
bool numeric_part(std::string_view s) { return all_digits(s) && (s.size() == 1 || s[0] != '0'); }

std::vector<std::string_view> split_dots(std::string_view s) {
  std::vector<std::string_view> out;
  for (;;) {
    auto dot = s.find('.');
    // Empty pieces are kept; e.g. "1..2" gives "1", "", "2", which the callers' checks then
    // reject.
    out.push_back(s.substr(0, dot));
    if (dot == std::string_view::npos) return out;
    s.remove_prefix(dot + 1);
  }
}

// Digit strings without leading zeros: the longer one is larger.
std::strong_ordering compare_numbers(std::string_view a, std::string_view b) {
  // This is correct only without leading zeros: "10" beats "9" by length, and equal lengths
  // compare digit by digit.
  if (a.size() != b.size()) return a.size() <=> b.size();
  return a.compare(b) <=> 0;
}

std::strong_ordering compare_ident(std::string_view a, std::string_view b) {
  bool na = all_digits(a), nb = all_digits(b);
  if (na && nb) {
    // Build identifiers may carry leading zeros; compare their values.
    auto strip = [](std::string_view s) {
      while (s.size() > 1 && s[0] == '0') s.remove_prefix(1);
      return s;
    };
    return compare_numbers(strip(a), strip(b));
  }
  // A numeric identifier ranks below an alphanumeric one, e.g. "1" < "alpha".
  if (na != nb) return na ? std::strong_ordering::less : std::strong_ordering::greater;
  return a.compare(b) <=> 0;  // ASCII order
}

std::strong_ordering compare_lists(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (auto c = compare_ident(a[i], b[i]); c != 0) return c;
  // When all shared identifiers are equal, the longer list wins, e.g. "alpha" < "alpha.1".
  return a.size() <=> b.size();
}

}  // namespace

std::optional<Version> parse_version(std::string_view text) {
  Version v;
  auto plus = text.find('+');
  if (plus != std::string_view::npos) {
    for (auto id : split_dots(text.substr(plus + 1))) {
      if (!ident_chars(id)) return std::nullopt;
      v.build.emplace_back(id);
    }
    text = text.substr(0, plus);
  }
  auto dash = text.find('-');
  if (dash != std::string_view::npos) {
    for (auto id : split_dots(text.substr(dash + 1))) {
      // Numeric pre-release identifiers may not carry leading zeros, while build identifiers may.
      if (!ident_chars(id) || (all_digits(id) && !numeric_part(id))) return std::nullopt;
      v.pre.emplace_back(id);
    }
    text = text.substr(0, dash);
  }
  auto core = split_dots(text);
  if (core.size() != 3 || !std::all_of(core.begin(), core.end(), numeric_part)) return std::nullopt;
  v.major = core[0];
  v.minor = core[1];
  v.patch = core[2];
  return v;
}

std::strong_ordering compare_versions(const Version& a, const Version& b) {
  if (auto c = compare_numbers(a.major, b.major); c != 0) return c;
  if (auto c = compare_numbers(a.minor, b.minor); c != 0) return c;
  if (auto c = compare_numbers(a.patch, b.patch); c != 0) return c;
  if (a.pre.empty() != b.pre.empty()) return a.pre.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
  if (auto c = compare_lists(a.pre, b.pre); c != 0) return c;
  if (a.build.empty() != b.build.empty()) return a.build.empty() ? std::strong_ordering::less : std::strong_ordering::greater;
  return compare_lists(a.build, b.build);
}

bool version_greater(std::string_view a, std::string_view b) {
  auto va = parse_version(a);
  if (!va) return false;
  auto vb = parse_version(b);
  // A valid `a` beats an unparsable `b`.
  if (!vb) return true;
  return compare_versions(*va, *vb) > 0;
}

}  // namespace tulima
