// Semantic versions (MAJOR.MINOR.PATCH[-pre-release][+build]) and their precedence.
#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tulima {

struct Version {
  // Numeric parts are kept as digit strings, so any length compares correctly.
  std::string major, minor, patch;
  std::vector<std::string> pre;    // empty = a release
  std::vector<std::string> build;  // empty = no build metadata
};

// nullopt when the text is not exactly a semantic version (no leading "v", no spaces,
// no leading zeros in numeric parts, no empty identifiers).
std::optional<Version> parse_version(std::string_view text);

// Precedence: major, minor, patch, then pre-release (a pre-release ranks below its
// release). Build metadata only breaks the remaining tie: none ranks below some, and
// build identifiers compare like pre-release identifiers.
std::strong_ordering compare_versions(const Version& a, const Version& b);

// a > b. A text that is not a valid version never wins; a valid one beats an invalid one.
bool version_greater(std::string_view a, std::string_view b);

}  // namespace tulima
