// Semantic versions: what parses, and precedence.
#include <gtest/gtest.h>

#include "core/semver.hpp"

namespace tulima {
namespace {

TEST(Semver, WhatIsAVersion) {
  // Each text must parse: pre-release identifiers may mix letters, hyphens and digits, build
  // metadata may keep leading zeros as in "+001", and a major number far past any 64-bit integer
  // is still accepted.
  for (const char* ok : {"0.0.0", "2.6.0", "10.20.30", "1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-0.3.7",
                         "1.0.0-x.7.z.92", "1.0.0-x-y-z.--", "1.0.0+20130313144700", "1.0.0-beta+exp.sha.5114f85",
                         "1.0.0+21AF26D3----117B344092BD", "1.0.0+001", "99999999999999999999999.0.0"}) {
    EXPECT_TRUE(parse_version(ok)) << ok;
  }
  // Each must be refused: missing or extra core parts, a "v" prefix, surrounding spaces, leading
  // zeros in a numeric core or pre-release part, empty identifiers, a dangling "-" or "+", and any
  // character outside ASCII letters, digits and hyphens.
  for (const char* bad : {"", "1", "1.2", "1.2.3.4", "v1.2.3", " 1.2.3", "1.2.3 ", "01.2.3", "1.02.3", "1.2.03",
                          "1.2.3-", "1.2.3+", "1.2.3-01", "1.2.3-a..b", "1.2.3-a+", "1.2.3+a..b", "1.2.3-a_b",
                          "1.2.3+é", "-1.2.3", "1.2.-3", "a.b.c", "../1.2.3", "1.2.3/x", "1.2.3-α"}) {
    EXPECT_FALSE(parse_version(bad)) << bad;
  }
}

// Numeric pre-release parts sort by value and below text ones ("10" before "alpha"), and a
// pre-release sorts below its release. Build metadata also takes part here, numerically ("+2"
// before "+10") and below text ("+10" before "+a"). The last entry is one more than the largest
// 64-bit unsigned value, so numbers must compare without overflowing.
TEST(Semver, PrecedenceChain) {
  // Each is greater than the one before.
  const char* chain[] = {"0.9.99",        "1.0.0-0",      "1.0.0-1",     "1.0.0-2",     "1.0.0-10",
                         "1.0.0-alpha",   "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta", "1.0.0-beta.2",
                         "1.0.0-beta.11", "1.0.0-rc.1",   "1.0.0",       "1.0.0+1",     "1.0.0+2",
                         "1.0.0+10",      "1.0.0+a",      "1.0.1",       "1.1.0",       "1.10.0",
                         "2.0.0",         "10.0.0",       "18446744073709551616.0.0"};
  // All n*n ordered pairs are compared, so each entry must be below every later one and equal only
  // to itself.
  const std::size_t n = std::size(chain);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j) {
      auto c = compare_versions(*parse_version(chain[i]), *parse_version(chain[j]));
      // i <=> j on the indices gives the std::strong_ordering that compare_versions must return
      // for the pair.
      EXPECT_EQ(c, i <=> j) << chain[i] << " vs " << chain[j];
      EXPECT_EQ(version_greater(chain[i], chain[j]), i > j) << chain[i] << " > " << chain[j];
    }
}

TEST(Semver, EqualVersions) {
  EXPECT_EQ(compare_versions(*parse_version("1.2.3-a.1+b"), *parse_version("1.2.3-a.1+b")), std::strong_ordering::equal);
  // Numeric build identifiers compare by value, so the leading zero in "+01" makes no difference.
  EXPECT_EQ(compare_versions(*parse_version("1.0.0+01"), *parse_version("1.0.0+1")), std::strong_ordering::equal);
  EXPECT_FALSE(version_greater("2.6.0", "2.6.0"));
}

// version_greater is false whenever its first text does not parse, and a valid text is greater
// than one that does not.
TEST(Semver, InvalidTextsNeverWin) {
  EXPECT_FALSE(version_greater("banana", "2.6.0"));
  EXPECT_FALSE(version_greater("99.0", "2.6.0"));
  EXPECT_FALSE(version_greater("banana", "apple"));
  EXPECT_TRUE(version_greater("0.0.1", "banana"));
}

}  // namespace
}  // namespace tulima
