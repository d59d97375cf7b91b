// Command-line file arguments and the "--hidden" flag.
#include "core/args.hpp"

#include <gtest/gtest.h>

#include "shell_fixture.hpp"

namespace tulima {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::write_text;

// Each test gets a fresh temporary folder with files whose names carry a space, a percent sign, a
// leading dash and a raw non-UTF-8 byte, plus one subfolder.
class FileArguments : public ::testing::Test {
 protected:
  FileArguments() {
    write_text(dir / "Laporan.docx", "x");
    write_text(dir / "Anggaran 2024.xlsx", "x");
    write_text(dir / "100%.txt", "x");
    // Exists on disk, so "options skipped" shows a dash argument is dropped even when a file of
    // that name exists.
    write_text(dir / "-opsi.docx", "x");
    write_text(dir / "a%zz.txt", "x");
    // With this and the next name both on disk, the percent-decoding case finds the expected file
    // only if the decoded byte is used unchanged.
    write_text(dir / "Laporan-\xFF.docx", "x");
    write_text(dir / "Laporan-\xEF\xBF\xBD.docx", "x");
    // A real subfolder, so an existing path that is not a file is shown to be dropped.
    fs::create_directories(dir / "Folder");
  }
  TempDir dir;
};

TEST_F(FileArguments, Rules) {
  const std::string d = dir.path().string();
  struct Case {
    const char* what;
    std::vector<std::string> args;  // after the program path
    std::vector<fs::path> want;
  };
  const std::vector<Case> cases = {
      {"relative name joined to the working folder", {"Laporan.docx"}, {dir / "Laporan.docx"}},
      {"absolute name replaces it", {d + "/Anggaran 2024.xlsx"}, {dir / "Anggaran 2024.xlsx"}},
      {"options skipped", {"--hidden", "-x", "Laporan.docx", "-opsi.docx"}, {dir / "Laporan.docx"}},
      {"empty argument is the folder itself, dropped", {""}, {}},
      {"folders dropped", {"Folder", d}, {}},
      {"missing files dropped", {"Hilang.docx", "file://" + d + "/Hilang.docx"}, {}},
      {"file address percent-decoded", {"file://" + d + "/Anggaran%202024.xlsx"}, {dir / "Anggaran 2024.xlsx"}},
      {"hex digits of either case", {"file://" + d + "/%4caporan.docx"}, {dir / "Laporan.docx"}},
      {"% without two hex digits stays", {"file://" + d + "/100%.txt"}, {dir / "100%.txt"}},
      {"% followed by non-hex stays", {"file://" + d + "/a%zz.txt"}, {dir / "a%zz.txt"}},
      {"decoded bytes are the path, never a lossy reading of them",
       {"file://" + d + "/Laporan-%FF.docx"}, {dir / "Laporan-\xFF.docx"}},
      {"scheme alone", {"file://"}, {}},
      {"scheme is case-sensitive", {"FILE://" + d + "/Laporan.docx"}, {}},
      {"order kept, duplicates kept", {"Laporan.docx", "Anggaran 2024.xlsx", "Laporan.docx"},
       {dir / "Laporan.docx", dir / "Anggaran 2024.xlsx", dir / "Laporan.docx"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // This path names an existing file, so counting it would add an entry to every case.
    std::vector<std::string> argv{(dir / "Laporan.docx").string()};  // the program path never counts
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    // Relative names resolve against the temp folder: "Laporan.docx" becomes dir / "Laporan.docx".
    EXPECT_EQ(file_arguments(argv, dir.path()), c.want);
  }
}

TEST_F(FileArguments, WithoutAWorkingFolderNamesAreTakenAsTheyAre) {
  const std::string abs = (dir / "Laporan.docx").string();
  // The absolute path comes back as given; the relative name, which names nothing here, is
  // dropped.
  EXPECT_EQ(file_arguments({"tulima", abs, "tidak-ada-di-sini.docx"}, std::nullopt), (std::vector<fs::path>{abs}));
}

// Matching is exact and case-sensitive over every element, the program path included; an empty
// list has no flag.
TEST(HiddenFlag, AnyArgumentExactly) {
  EXPECT_TRUE(has_hidden_flag({"tulima", "--hidden"}));
  EXPECT_TRUE(has_hidden_flag({"--hidden"}));  // the program path is scanned too
  EXPECT_TRUE(has_hidden_flag({"tulima", "a.docx", "--hidden"}));
  EXPECT_FALSE(has_hidden_flag({"tulima", "--Hidden", "-hidden", "--hidden=1"}));
  EXPECT_FALSE(has_hidden_flag({}));
}

}  // namespace
}  // namespace tulima
