// The rules behind the file commands: body shapes, headers, names, paths, write grants.
#include "core/files.hpp"

#include <gtest/gtest.h>

#include "shell_fixture.hpp"

namespace tulima {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::write_text;

// Each case pairs a JSON body with either the expected bytes or the expected error text;
// decode_file_body accepts only an array of integers 0 to 255 or an object whose keys are decimal
// indices.
TEST(FileBody, Shapes) {
  struct Case {
    const char* what;
    Json body;
    std::optional<Bytes> want;  // nullopt = error
    // Expected error text; nullptr means the case must decode.
    const char* error;
  };
  // kBodyMissing covers bodies that are neither an array nor a non-empty object, while
  // kBodyInvalid covers arrays or objects with a bad entry.
  const char* invalid = file_errors::kBodyInvalid;
  const char* missing = file_errors::kBodyMissing;
  // An object key may carry one leading plus, and its index must be below the number of entries:
  // {"1":75} has one entry, so index 1 is not below 1 and fails. An empty array gives an empty
  // body, but an empty object counts as missing.
  const std::vector<Case> cases = {
      {"array", Json::parse("[80,75,3,4]"), Bytes{80, 75, 3, 4}, nullptr},
      {"empty array", Json::array(), Bytes{}, nullptr},
      {"array with 256", Json::parse("[1,256]"), std::nullopt, invalid},
      {"array with -1", Json::parse("[-1]"), std::nullopt, invalid},
      {"array with a fraction", Json::parse("[1.5]"), std::nullopt, invalid},
      {"array with a text", Json::parse("[\"1\"]"), std::nullopt, invalid},
      {"array with null", Json::parse("[null]"), std::nullopt, invalid},
      {"object", Json::parse(R"({"0":80,"1":75})"), Bytes{80, 75}, nullptr},
      {"object out of order", Json::parse(R"({"1":75,"0":80})"), Bytes{80, 75}, nullptr},
      {"object with a gap keeps zero", Json::parse(R"({"0":1,"2":3,"+0":9})"), std::nullopt, nullptr},
      {"object index not below the count", Json::parse(R"({"1":75})"), std::nullopt, invalid},
      {"object key with plus", Json::parse(R"({"+0":7})"), Bytes{7}, nullptr},
      {"object key only plus", Json::parse(R"({"+":7})"), std::nullopt, invalid},
      {"object key only minus", Json::parse(R"({"-":7})"), std::nullopt, invalid},
      {"object key negative", Json::parse(R"({"-0":7})"), std::nullopt, invalid},
      {"object key empty", Json::parse(R"({"":7})"), std::nullopt, invalid},
      {"object key not digits", Json::parse(R"({"0x0":7})"), std::nullopt, invalid},
      {"object key overflowing", Json::parse(R"({"99999999999999999999999":7})"), std::nullopt, invalid},
      {"object value 256", Json::parse(R"({"0":256})"), std::nullopt, invalid},
      {"object value text", Json::parse(R"({"0":"1"})"), std::nullopt, invalid},
      {"empty object (what a Blob became as JSON)", Json::object(), std::nullopt, missing},
      {"null", nullptr, std::nullopt, missing},
      {"text", "UEs=", std::nullopt, missing},
      {"number", 5, std::nullopt, missing},
      {"boolean", true, std::nullopt, missing},
  };
  // A case with neither `want` nor `error` set passes through both branches untouched; the gap
  // case is checked on its own after the loop.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto got = decode_file_body(c.body);
    if (c.error) {
      ASSERT_FALSE(got.ok());
      EXPECT_EQ(got.error(), c.error);
    } else if (c.want) {
      // Streams the decoder's message so a wrong rejection names its reason.
      ASSERT_TRUE(got.ok()) << got.error();
      EXPECT_EQ(got.value(), *c.want);
    }
  }
  // Three entries with indices 0, 2 and a second 0 ("+0"): index 2 is below 3, the byte
  // at 1 stays zero, and the later "+0" sets index 0 again.
  const auto gap = decode_file_body(Json::parse(R"({"0":1,"2":3,"+0":9})"));
  ASSERT_TRUE(gap.ok());
  EXPECT_EQ(gap.value().size(), 3u);
  EXPECT_EQ(gap.value()[1], 0);
  EXPECT_EQ(gap.value()[2], 3);
}

// An empty Request has no body at all; body_json is decoded when set, and once the raw `body` is
// also set it wins even though body_json still decodes.
TEST(FileBody, RequestPrefersTheRawBody) {
  Request r;
  EXPECT_EQ(decode_file_body(r).error(), file_errors::kBodyMissing);
  r.body_json = Json::parse("[1,2]");
  EXPECT_EQ(decode_file_body(r).value(), (Bytes{1, 2}));
  r.body = Bytes{9};
  EXPECT_EQ(decode_file_body(r).value(), (Bytes{9}));
}

// decode_header_value percent-decodes, leaving a percent sign without two hex digits as it stands
// ("100%"). Raw bytes outside printable ASCII (non-ASCII, newline, DEL) make the value unusable,
// though a tab is kept. An empty value decodes to an empty string.
TEST(Headers, Decoding) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"Laporan.docx", "Laporan.docx"},
      {"Laporan%20Akhir.docx", "Laporan Akhir.docx"},
      {"caf%C3%A9.docx", "caf\xC3\xA9.docx"},
      {"bad%FF.docx", "bad\xFF.docx"},  // bytes as sent: the caller decides what they may become
      {"100%.docx", "100%.docx"},
      {"tab\there", "tab\there"},
      {"", ""},
      {"caf\xC3\xA9.docx", std::nullopt},  // raw non-ASCII byte: unusable
      {"line\nbreak", std::nullopt},
      {std::string("del\x7F"), std::nullopt},
  };
  for (const auto& [raw, want] : cases) EXPECT_EQ(decode_header_value(raw), want) << raw;

  // decode_header gives nullopt for an absent header and otherwise decodes the value as above.
  Request r;
  EXPECT_EQ(decode_header(r, "x-path"), std::nullopt);
  r.headers["x-path"] = "%2Ftmp%2Fa.docx";
  EXPECT_EQ(decode_header(r, "x-path"), "/tmp/a.docx");
}

TEST(SaveName, CleaningAndExtension) {
  struct Case {
    std::string name, cleaned;
    std::optional<std::string> ext;
  };
  // "..docx" yields "docx" because its last dot is not the first character, and " spaced .txt "
  // keeps the trailing space in "txt ".
  const std::vector<Case> cases = {
      {"a:b?.docx", "ab.docx", "docx"},
      {".docx", ".docx", std::nullopt},
      {"Tanpa judul", "Tanpa judul", std::nullopt},
      {"x.", "x.", ""},
      {"a.b.xlsx", "a.b.xlsx", "xlsx"},
      {"..docx", "..docx", "docx"},
      {"\\/:*?\"<>|", "", std::nullopt},
      {" spaced .txt ", " spaced .txt ", "txt "},
      {"dir/name.pptx", "dirname.pptx", "pptx"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(clean_file_name(c.name), c.cleaned);
    // The extension is taken from the cleaned name, so "dir/name.pptx" is judged after its slash
    // is gone.
    EXPECT_EQ(name_extension(clean_file_name(c.name)), c.ext);
  }
}

// Of the cases shown, only absolute paths ending in docx, xlsx or pptx pass, matched without
// regard to case. A name that is only an extension, an added ".bak", an empty extension, a
// relative path and an empty string all fail.
TEST(SaveTo, PathCheck) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"/data/Laporan.docx", true},  {"/data/Laporan.DOCX", true}, {"/data/a.XlSx", true},
      {"/data/a.pptx", true},        {"Laporan.docx", false},      {"./Laporan.docx", false},
      {"/data/a.csv", false},        {"/data/Laporan", false},     {"/data/.docx", false},
      {"/data/a.docx.bak", false},   {"/data/a.", false},          {"", false},
  };
  for (const auto& [p, ok] : cases) EXPECT_EQ(save_to_path_valid(p), ok) << p;
}

// Kinds are matched case-sensitively: "Doc", "DECK", "" and "all" all fall back to the full list,
// which adds "json" beyond the three kinds.
TEST(OpenKinds, ExtensionsPerKind) {
  EXPECT_EQ(open_extensions("doc"), (std::vector<std::string>{"docx", "doc", "html", "htm", "txt", "md"}));
  EXPECT_EQ(open_extensions("sheet"), (std::vector<std::string>{"xlsx", "xls", "xlsm", "ods", "csv"}));
  EXPECT_EQ(open_extensions("deck"), (std::vector<std::string>{"pptx"}));
  const std::vector<std::string> all{"docx", "doc", "html", "htm", "txt", "md", "xlsx",
                                     "xls",  "xlsm", "ods", "csv", "pptx", "json"};
  for (const char* k : {"all", "Doc", "DECK", ""}) EXPECT_EQ(open_extensions(k), all) << k;
}

// The missing-file error is the system's own message text, and a folder cannot be read as a file.
TEST(ReadWholeFile, ReadsOrNamesTheError) {
  TempDir dir;
  // The length argument is needed because the literal begins with a NUL, which would otherwise end
  // the string at once.
  write_text(dir / "a.bin", std::string("\0\1\2", 3));
  EXPECT_EQ(read_whole_file(dir / "a.bin").value(), (Bytes{0, 1, 2}));
  EXPECT_EQ(read_whole_file(dir / "gone").error(), "No such file or directory");
  EXPECT_FALSE(read_whole_file(dir.path()).ok());  // a folder
}

// 200000 bytes with a distinct last byte show that the read keeps going past one buffer and loses
// no tail.
TEST(ReadWholeFile, LargerThanOneBuffer) {
  TempDir dir;
  std::string big(200000, 'x');
  big[199999] = 'y';
  write_text(dir / "big.bin", big);
  const auto got = read_whole_file(dir / "big.bin").value();
  EXPECT_EQ(got.size(), big.size());
  EXPECT_EQ(got.back(), 'y');
}

// The grant is written through a separate GrantStore before setup, so setup must load it from
// data/grants.json on disk. A second setup with no documents folder clears last_folder to nullopt.
TEST(FileMediationSetup, StartsInDocumentsAndLoadsGrants) {
  TempDir dir;
  testing::FakePlatform p;
  ShellContext ctx(p, dir / "data");
  GrantStore(dir / "data/grants.json").add("/x/a.docx");
  p.set_documents(dir / "Dokumen");
  setup_file_mediation(ctx);
  EXPECT_EQ(ctx.last_folder.get(), dir / "Dokumen");
  ASSERT_TRUE(ctx.write_grants);
  EXPECT_TRUE(ctx.write_grants->allows("/x/a.docx"));
  p.set_documents(std::nullopt);
  setup_file_mediation(ctx);
  EXPECT_EQ(ctx.last_folder.get(), std::nullopt);
}

// The inner block destroys the first store, so the store reopened after it can only know the
// grants from grants.json.
TEST(GrantStore, RemembersAcrossARestart) {
  TempDir dir;
  {
    auto g = GrantStore::in_folder(dir.path());
    EXPECT_FALSE(g->allows("/x/a.docx"));
    ASSERT_TRUE(g->add("/x/a.docx"));
    ASSERT_TRUE(g->add("/x/b.xlsx"));
    // Adding a path already present still reports success but does not grow the store.
    ASSERT_TRUE(g->add("/x/a.docx"));  // again: no duplicate
    EXPECT_EQ(g->size(), 2u);
  }
  EXPECT_TRUE(fs::exists(dir / "grants.json"));
  auto again = GrantStore::in_folder(dir.path());
  EXPECT_TRUE(again->allows("/x/a.docx"));
  // Paths compare component by component, so a doubled slash matches, while case still matters.
  EXPECT_TRUE(again->allows("/x//b.xlsx"));  // component-wise equal
  EXPECT_FALSE(again->allows("/x/A.docx"));
  EXPECT_FALSE(again->allows("/x/c.pptx"));
}

// Text that is not JSON, an object, an array of numbers or nothing at all each loads as an empty
// store that still accepts new grants.
TEST(GrantStore, DamagedFileIsAnEmptyStore) {
  TempDir dir;
  for (const char* text : {"{not json", "{\"a\":1}", "[1,2]", ""}) {
    write_text(dir / "grants.json", text);
    GrantStore g(dir / "grants.json");
    EXPECT_EQ(g.size(), 0u) << text;
    EXPECT_TRUE(g.add("/x/a.docx"));
  }
}

TEST(GrantStore, ForgetsTheOldestBeyondTheCap) {
  TempDir dir;
  GrantStore g(dir / "grants.json", 3);
  // With a cap of 3, re-adding "0" makes it the newest, so adding "3" forgets "1", leaving 2, 0
  // and 3.
  for (const char* p : {"/x/0.docx", "/x/1.docx", "/x/2.docx", "/x/0.docx", "/x/3.docx"}) g.add(p);
  EXPECT_EQ(g.size(), 3u);
  EXPECT_FALSE(g.allows("/x/1.docx"));  // 0 was used again, so 1 is the oldest
  EXPECT_TRUE(g.allows("/x/0.docx"));
  EXPECT_EQ(GrantStore(dir / "grants.json", 2).size(), 2u);  // a smaller cap trims on load
}

}  // namespace
}  // namespace tulima
