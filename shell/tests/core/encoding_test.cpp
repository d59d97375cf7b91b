// Percent-decoding, lossy UTF-8, path keys and file names as display text.
#include "core/encoding.hpp"

#include <gtest/gtest.h>

namespace tulima {
namespace {

TEST(Encoding, PercentDecode) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"plain", "plain"},
      {"a%20b", "a b"},
      {"%2f%2F", "//"},
      {"%41%4a%4A", "AJJ"},
      {"100%", "100%"},         // nothing after
      {"x%4", "x%4"},           // one digit before the end
      {"%%41", "%A"},           // first % not followed by two hex digits
      {"%g1%1g", "%g1%1g"},     // not hex
      {"%e2%82%ac", "\xE2\x82\xAC"},
      {"%00", std::string(1, '\0')},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(percent_decode(in), want) << in;
}

TEST(Encoding, Utf8LossyReplacesEachMaximalBadRun) {
  const std::string R = "\xEF\xBF\xBD";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Laporan", "Laporan"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},  // four-byte sequence
      {"a\xFF" "b", "a" + R + "b"},
      {"\xC3", R},                              // truncated at the end
      {"\xE2\x82", R},                          // truncated prefix is one replacement
      {"\xE2\x82x", R + "x"},
      {"\xED\xA0\x80", R + R + R},              // surrogate: lead refused, each byte replaced
      {"\xC0\xAF", R + R},                      // overlong
      {"\xF4\x90\x80\x80", R + R + R + R},      // beyond U+10FFFF
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(utf8_lossy(in), want);
}

TEST(Encoding, FirstCharsCountsCharactersNotBytes) {
  EXPECT_EQ(first_chars("abc", 2), "ab");
  EXPECT_EQ(first_chars("\xC3\xA9\xC3\xA9\xC3\xA9", 2), "\xC3\xA9\xC3\xA9");
  EXPECT_EQ(first_chars("ab", 120), "ab");
  EXPECT_EQ(first_chars(std::string(200, 'x'), 120).size(), 120u);
}

TEST(Encoding, PathKeyComparesComponentWise) {
  EXPECT_EQ(path_key("/a//b/c.docx"), path_key("/a/b/c.docx"));
  EXPECT_NE(path_key("/a/B/c.docx"), path_key("/a/b/c.docx"));  // case matters
  EXPECT_EQ(path_key("/a/b/c.docx"), "/a/b/c.docx");
  EXPECT_EQ(path_key("rel/x"), "rel/x");
}

TEST(Encoding, FileNameIsDisplayText) {
  EXPECT_EQ(file_name_text("/tmp/a\xFF.docx"), "a\xEF\xBF\xBD.docx");
  EXPECT_EQ(file_name_text("/tmp/Laporan.docx"), "Laporan.docx");
  EXPECT_EQ(file_name_text("/"), "");
}

}  // namespace
}  // namespace tulima
