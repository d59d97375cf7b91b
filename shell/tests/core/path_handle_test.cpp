// Paths handed to the page come back as exactly the same bytes; nothing else becomes a path.
#include "core/path_handle.hpp"

#include <gtest/gtest.h>

#include <random>

namespace tulima {
namespace {

namespace fs = std::filesystem;

TEST(PathHandle, ToThePage) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/home/sri/Laporan Tahunan.docx", "/home/sri/Laporan Tahunan.docx"},  // absolute UTF-8: itself
      {"/home/sri/caf\xC3\xA9 \xE2\x80\xA6.xlsx", "/home/sri/caf\xC3\xA9 \xE2\x80\xA6.xlsx"},
      {"/tmp/Laporan-\xFF.docx", "bytes:/tmp/Laporan-%FF.docx"},
      {"/tmp/a\xC3", "bytes:/tmp/a%C3"},                                 // cut sequence
      {"/tmp/\xED\xA0\x80.docx", "bytes:/tmp/%ED%A0%80.docx"},           // surrogate
      {"/tmp/50% x\x01\x7F\xC3\xA9\xFF", "bytes:/tmp/50%25%20x%01%7F%C3%A9%FF"},
      {"Laporan.docx", "bytes:Laporan.docx"},                             // relative: never as itself
  };
  for (const auto& [path, text] : cases) {
    EXPECT_EQ(path_to_page(path), text) << path;
    const auto back = path_from_page(text);
    ASSERT_TRUE(back) << text;
    EXPECT_EQ(back->native(), path) << text;
  }
}

TEST(PathHandle, AnythingElseIsRefused) {
  const char* refused[] = {
      "",
      "Laporan.docx",                  // relative text
      "C:\\Data\\Laporan.docx",        // not absolute here
      "/tmp/a\xFF.docx",               // not UTF-8: a path text never carries raw bytes
      "bytes:",                        // empty
      "bytes:%",                       // "%" without two hex digits
      "bytes:/tmp/a%F",
      "bytes:/tmp/a%FG.docx",
      "bytes:/tmp/a%%41",
      "bytes:/tmp/a%00b.docx",         // a NUL would cut the name short
  };
  for (const char* t : refused) EXPECT_FALSE(path_from_page(t)) << t;
  EXPECT_FALSE(path_from_page(std::string("/tmp/a\0b.docx", 13)));
  // A replacement character is ordinary text: it names the file with that character,
  // never the file whose byte was replaced.
  EXPECT_EQ(path_from_page("/tmp/Laporan-\xEF\xBF\xBD.docx")->native(), "/tmp/Laporan-\xEF\xBF\xBD.docx");
  // Lower-case hex decodes too.
  EXPECT_EQ(path_from_page("bytes:/tmp/%ff")->native(), "/tmp/\xFF");
}

TEST(PathHandle, RandomBytesRoundTrip) {
  std::mt19937 rng(12);
  for (int i = 0; i < 2000; ++i) {
    std::string bytes(1 + rng() % 24, '\0');
    for (char& c : bytes) c = static_cast<char>(1 + rng() % 255);  // any byte but NUL
    if (rng() % 2) bytes.insert(0, "/");
    const std::string text = path_to_page(bytes);
    const auto back = path_from_page(text);
    ASSERT_TRUE(back) << text;
    EXPECT_EQ(back->native(), bytes);
  }
}

}  // namespace
}  // namespace tulima
