// The six file commands through the command table, against the fake platform's dialogs.
#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "core/encoding.hpp"
#include "core/files.hpp"
#include "core/path_handle.hpp"
#include "core/windows.hpp"
#include "core/write_atomic.hpp"
#include "shell_fixture.hpp"

namespace tulima {
namespace {

namespace fs = std::filesystem;
using namespace file_errors;
using testing::bytes_text;
using testing::read_text;
using testing::write_text;

using Chosen = std::optional<fs::path>;

// Fixture for the file commands. Each test gets a write grant store in the data folder and a
// Dokumen folder under the test directory, which is also set as the last-used folder. Dialog start
// folders and folder moves can then be checked against docs.
class FileCommands : public testing::ShellFixture {
 protected:
  FileCommands() {
    // Tests below rebuild the store the same way to simulate a restart and see what it kept on
    // disk.
    ctx.write_grants = GrantStore::in_folder(ctx.data_folder);
    docs = dir / "Dokumen";
    fs::create_directories(docs);
    // The starting folder is set explicitly so a test can tell whether a command moved it
    // (last_folder() changes) or left it (still docs).
    ctx.last_folder.set(docs);
  }
  // Queues one open-dialog answer, then runs pick_open_file from the given window label. Each call
  // adds one read grant for that window when the dialog returns p.
  Response pick(const fs::path& p, const std::string& label = "main", const std::string& kind = "doc") {
    platform.answer_open(Chosen{p});
    return call("pick_open_file", {{"kind", kind}, {"label", "Buka"}}, label);
  }
  // Sends the path as text; the command answers with bytes only when the calling window holds a
  // grant for that path.
  Response read(const fs::path& p, const std::string& label = "main") {
    return call("read_open_file", {{"path", p.string()}}, label);
  }
  std::optional<fs::path> last_folder() { return ctx.last_folder.get(); }

  fs::path docs;
};

// ---------- pick_open_file ----------

TEST_F(FileCommands, PickShowsOneFilterForTheKindAndGrantsTheChoice) {
  // 130 characters, longer than the 120 the dialog filter name is expected to be cut to.
  const std::string long_label(130, 'x');
  const fs::path file = docs / "Laporan.docx";
  write_text(file, "isi");
  platform.answer_open(Chosen{file});
  const auto r = call("pick_open_file", {{"kind", "sheet"}, {"label", long_label}});
  ASSERT_TRUE(r.ok()) << r.error;
  // The answer is a pair: the path as the page will hold it, and the file name for display.
  EXPECT_EQ(r.value, Json::array({file.string(), "Laporan.docx"}));
  const auto specs = platform.open_dialogs();
  ASSERT_EQ(specs.size(), 1u);
  EXPECT_EQ(specs[0].filter.name, std::string(120, 'x'));
  // The filter patterns follow the kind argument ("sheet"), not the chosen file's extension
  // (.docx).
  EXPECT_EQ(specs[0].filter.patterns, open_extensions("sheet"));
  EXPECT_EQ(specs[0].start_folder, docs);
  EXPECT_EQ(last_folder(), docs) << "picking does not move the starting folder";
  // Reading afterwards proves the pick granted "main" one read of the file.
  EXPECT_EQ(bytes_text(read(file).bytes), "isi");
}

TEST_F(FileCommands, PickCancelledOrFailed) {
  // No answer is queued, so the fake dialog reports cancellation; the command answers null and
  // adds no grant.
  const auto cancelled = call("pick_open_file", {{"kind", "doc"}, {"label", "Buka"}});
  ASSERT_TRUE(cancelled.ok());
  EXPECT_TRUE(cancelled.value.is_null());
  EXPECT_TRUE(ctx.registry.with([](WindowRegistryData& d) { return d.read_grants["main"].empty(); }));

  // A dialog error passes through unchanged as the command's error text.
  platform.answer_open(Error{"dialog broke"});
  const auto failed = call("pick_open_file", {{"kind", "doc"}, {"label", "Buka"}});
  EXPECT_EQ(failed.error, "dialog broke");

  // With no last folder, the dialog opens with no start folder rather than some default.
  ctx.last_folder.set(std::nullopt);
  call("pick_open_file", {{"kind", "doc"}, {"label", "Buka"}});
  EXPECT_EQ(platform.open_dialogs().back().start_folder, std::nullopt);
}

// ---------- read grants ----------

TEST_F(FileCommands, EachPickAllowsOneRead) {
  const fs::path file = docs / "a.docx";
  write_text(file, "A");
  // Two picks of the same file give two grants, so the third read finds none left and is refused.
  pick(file);
  pick(file);
  EXPECT_EQ(read(file).kind, Response::Kind::Bytes);
  EXPECT_EQ(read(file).kind, Response::Kind::Bytes);
  EXPECT_EQ(read(file).error, kNotAllowed);
}

TEST_F(FileCommands, GrantsBelongToTheirWindow) {
  const fs::path file = docs / "a.docx";
  write_text(file, "A");
  // The grant is stored under w1 only. Reads from main, from w2, and of another path from w1 are
  // all refused without consuming it.
  pick(file, "w1");
  EXPECT_EQ(read(file, "main").error, kNotAllowed);
  EXPECT_EQ(read(file, "w2").error, kNotAllowed);
  EXPECT_EQ(read(docs / "other.docx", "w1").error, kNotAllowed);
  EXPECT_TRUE(read(file, "w1").ok()) << "the refusals used nothing up";
}

TEST_F(FileCommands, AFailedReadStillUsesUpItsGrantAndMovesTheFolder) {
  const fs::path sub = dir / "Lain";
  const fs::path file = sub / "hilang.docx";
  write_text(file, "A");
  pick(file);
  fs::remove(file);
  // The error is kReadFailed followed by the system's message for the missing file, and the folder
  // still moves to the file's parent.
  EXPECT_EQ(read(file).error, std::string(kReadFailed) + "No such file or directory");
  EXPECT_EQ(last_folder(), sub);
  write_text(file, "A");
  // Recreating the file does not bring the used grant back.
  EXPECT_EQ(read(file).error, kNotAllowed);
}

TEST_F(FileCommands, ARefusedReadLeavesTheFolder) {
  // With no grant the read is refused before anything else, so the last folder stays at docs.
  read(dir / "Lain/x.docx");
  EXPECT_EQ(last_folder(), docs);
}

TEST_F(FileCommands, GrantsMatchComponentWise) {
  const fs::path file = docs / "a.docx";
  write_text(file, "A");
  pick(file);
  // A doubled separator still matches the granted path, so grants compare by path components, not
  // by exact text.
  EXPECT_TRUE(read(docs.string() + "//a.docx").ok());
}

// Grants a, b, a; one read of a removes only the first matching grant, leaving b then a in their
// original order.
TEST_F(FileCommands, ReadKeepsTheOrderOfTheRemainingGrants) {
  write_text(docs / "a.docx", "A");
  write_text(docs / "b.docx", "B");
  pick(docs / "a.docx");
  pick(docs / "b.docx");
  pick(docs / "a.docx");
  read(docs / "a.docx");
  const auto left = ctx.registry.with([](WindowRegistryData& d) { return d.read_grants["main"]; });
  EXPECT_EQ(left, (std::vector<fs::path>{docs / "b.docx", docs / "a.docx"}));
}

// ---------- take_open_files and bind_path ----------

TEST_F(FileCommands, TakeOpenFilesHandsOverOnceAndGrantsReads) {
  write_text(docs / "a.docx", "A");
  write_text(docs / "b.xlsx", "B");
  // Files waiting for window w1 as if the program had been launched with them; main has none.
  ctx.registry.with([&](WindowRegistryData& d) { d.pending_files["w1"] = {docs / "a.docx", docs / "b.xlsx"}; });
  EXPECT_EQ(call("take_open_files", {}, "main").value, Json::array());
  // A null argument object is accepted like an empty one.
  const auto first = call("take_open_files", nullptr, "w1");
  EXPECT_EQ(first.value, Json::parse("[[\"" + (docs / "a.docx").string() + "\",\"a.docx\"],[\"" +
                                     (docs / "b.xlsx").string() + "\",\"b.xlsx\"]]"));
  // The list is handed over once; a second take returns an empty array.
  EXPECT_EQ(call("take_open_files", {}, "w1").value, Json::array());
  // Taking the files granted w1 one read per file, usable in any order.
  EXPECT_EQ(bytes_text(read(docs / "b.xlsx", "w1").bytes), "B");
  EXPECT_EQ(bytes_text(read(docs / "a.docx", "w1").bytes), "A");
}

TEST_F(FileCommands, AWindowClosedBeforeTakingDropsItsFiles) {
  ctx.registry.with([&](WindowRegistryData& d) { d.pending_files["w1"] = {docs / "a.docx"}; });
  // Destroying the window discards the files still waiting for its label.
  on_window_destroyed(ctx, "w1");
  EXPECT_EQ(call("take_open_files", {}, "w1").value, Json::array());
}

// bind_path maps a path to an id. Paths that differ only by doubled separators share one key,
// stored in single-slash form, and the later id replaces the earlier one.
TEST_F(FileCommands, BindPathLatestWins) {
  EXPECT_TRUE(call("bind_path", {{"path", "/x/a.docx"}, {"id", "i1"}}).value.is_null());
  call("bind_path", {{"path", "/x//a.docx"}, {"id", "i2"}});
  const auto bound = ctx.registry.with([](WindowRegistryData& d) { return d.bound_paths; });
  EXPECT_EQ(bound, (std::map<std::string, std::string>{{"/x/a.docx", "i2"}}));
  // A missing id fails with the table's standard argument error for that command and argument
  // name.
  EXPECT_EQ(call("bind_path", {{"path", "/x/a.docx"}}).error, CommandTable::arg_error_text("bind_path", "id"));
}

// ---------- save_file ----------

TEST_F(FileCommands, SaveDialogProposal) {
  // header is the x-filename value (nullopt means it is not sent), name is the expected default
  // name in the save dialog, and filter is the expected single filter (nullopt means none).
  struct Case {
    std::optional<std::string> header;
    std::string name;
    std::optional<std::string> filter;
  };
  // Percent-encoded and raw forms give the same name with ':' and '?' dropped. In these cases a
  // filter appears only when the name has both a stem and an extension, so ".docx" and "Catatan."
  // get none.
  const std::vector<Case> cases = {
      {std::nullopt, "Tanpa judul", std::nullopt},
      {"a%3Ab%3F.docx", "ab.docx", "docx"},
      {"a:b?.docx", "ab.docx", "docx"},
      {".docx", ".docx", std::nullopt},
      {"Catatan.", "Catatan.", std::nullopt},
      {"Laporan%20Akhir.xlsx", "Laporan Akhir.xlsx", "xlsx"},
      {"caf\xC3\xA9.docx", "Tanpa judul", std::nullopt},  // unusable header counts as missing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Request req;
    req.name = "save_file";
    req.body = Bytes{1};
    if (c.header) req.headers["x-filename"] = *c.header;
    // Nothing is queued for the save dialog, so every case is cancelled and answers null; only the
    // dialog spec is checked.
    EXPECT_TRUE(send(std::move(req)).value.is_null()) << "cancelled";
    const auto spec = platform.save_dialogs().back();
    EXPECT_EQ(spec.default_name, c.name);
    EXPECT_EQ(spec.start_folder, docs);
    if (c.filter) {
      ASSERT_TRUE(spec.filter);
      EXPECT_EQ(spec.filter->name, *c.filter);
      EXPECT_EQ(spec.filter->patterns, std::vector<std::string>{*c.filter});
    } else {
      EXPECT_FALSE(spec.filter);
    }
  }
}

// A Laporan.tmp already beside the target must survive, so the atomic write cannot use that name
// for its temporary file.
TEST_F(FileCommands, SaveFileWritesTheChoiceAtomically) {
  const fs::path sub = dir / "Keluar";
  const fs::path target = sub / "Laporan.docx";
  write_text(sub / "Laporan.tmp", "bukan milik kita");
  write_text(target, "lama");
  platform.answer_save(Chosen{target});
  const auto r = call_body("save_file", "baru", "x-filename", "Laporan.docx");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.value, target.string());
  EXPECT_EQ(read_text(target), "baru");
  EXPECT_EQ(read_text(sub / "Laporan.tmp"), "bukan milik kita");
  // A successful save moves the last folder to the chosen file's parent.
  EXPECT_EQ(last_folder(), sub);
  // save_file gives the path a write grant but not a read grant.
  EXPECT_EQ(read(target).error, kNotAllowed) << "a saved file is not a read grant";
}

TEST_F(FileCommands, SaveFileFailureKeepsTheOldFile) {
  const fs::path target = docs / "Laporan.docx";
  write_text(target, "lama");
  platform.answer_save(Chosen{target});
  // Copies the current I/O hooks and replaces only fsync, which fails with ENOSPC while the scope
  // is alive.
  IoHooks h = io_hooks();
  h.fsync = [](int) { errno = ENOSPC; return -1; };
  Response r;
  {
    ScopedIoHooks scope(h);
    r = call_body("save_file", "baru", "x-filename", "Laporan.docx");
  }
  // The error is kWriteFailed followed by the OS text for the errno; the target keeps its old
  // content and the folder does not move.
  EXPECT_EQ(r.error, std::string(kWriteFailed) + os_error_text(ENOSPC));
  EXPECT_EQ(read_text(target), "lama");
  EXPECT_EQ(last_folder(), docs);
}

TEST_F(FileCommands, SaveFileBodyErrorsComeBeforeTheDialog) {
  Request req;
  req.name = "save_file";
  // A JSON byte array containing 300, which does not fit in a byte, is rejected as an invalid
  // body.
  req.body_json = Json::parse("[1,300]");
  EXPECT_EQ(send(std::move(req)).error, kBodyInvalid);
  Request none;
  none.name = "save_file";
  EXPECT_EQ(send(std::move(none)).error, kBodyMissing);
  // Neither bad body reached the dialog, so the body is validated first.
  EXPECT_TRUE(platform.save_dialogs().empty());
}

TEST_F(FileCommands, SaveFileJsonBodies) {
  const fs::path target = docs / "x.docx";
  platform.answer_save(Chosen{target});
  Request req;
  req.name = "save_file";
  // A JSON object keyed by indices 0 and 1 is taken as the bytes 80 and 75, the text "PK".
  req.body_json = Json::parse(R"({"0":80,"1":75})");
  ASSERT_TRUE(send(std::move(req)).ok());
  EXPECT_EQ(read_text(target), "PK");
}

// ---------- save_to ----------

TEST_F(FileCommands, SaveToChecksInOrder) {
  // The grants are a normal .docx, an upper-case extension, a path whose folder does not exist,
  // and a .csv that is granted yet not a writable kind.
  const fs::path granted = docs / "Laporan.docx";
  const fs::path granted_upper = docs / "Ringkas.DOCX";
  const fs::path gone = dir / "Dihapus/Laporan.docx";
  ctx.write_grants->add(granted);
  ctx.write_grants->add(granted_upper);
  ctx.write_grants->add(gone);
  ctx.write_grants->add(docs / "data.csv");
  struct Case {
    const char* what;
    std::optional<std::string> body;  // nullopt = no body
    std::optional<std::string> header;
    const char* error;  // nullptr = written
  };
  // Earlier checks win: a missing body is reported even alongside a relative path. Each later case
  // passes the checks before the one it names.
  const std::vector<Case> cases = {
      {"no body beats a bad path", std::nullopt, "rel.docx", kBodyMissing},
      {"no header", "x", std::nullopt, kPathMissing},
      {"unusable header", "x", "/tmp/\xC3\xA9.docx", kPathMissing},
      {"relative path", "x", "Laporan.docx", kPathInvalid},
      {"csv even when granted", "x", (docs / "data.csv").string(), kPathInvalid},
      {"no extension", "x", (docs / "Laporan").string(), kPathInvalid},
      {"never chosen or opened", "x", (docs / "Lain.docx").string(), kNotAllowed},
      {"granted, folder deleted", "x", gone.string(), kFolderGone},
      {"granted", "isi", granted.string(), nullptr},
      {"granted, percent-encoded", "isi2", "%2F" + granted.string().substr(1), nullptr},
      {"extension compared lower-cased", "isi", granted_upper.string(), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Request req;
    req.name = "save_to";
    if (c.body) req.body = testing::text_bytes(*c.body);
    if (c.header) req.headers["x-path"] = *c.header;
    const auto r = send(std::move(req));
    if (c.error) {
      EXPECT_EQ(r.error, c.error);
    } else {
      ASSERT_TRUE(r.ok()) << r.error;
      // The answer is the decoded path, with "%2F" turned back into the leading slash.
      EXPECT_EQ(r.value, percent_decode(*c.header));
      EXPECT_EQ(read_text(r.value.get<std::string>()), *c.body);
    }
  }
  // The refused and failed cases created neither the ungranted file nor the deleted folder.
  EXPECT_FALSE(fs::exists(docs / "Lain.docx"));
  EXPECT_FALSE(fs::exists(gone.parent_path()));
}

// Undefined, null and a Blob used to arrive as {} and empty the file, reporting success.
TEST_F(FileCommands, ABodyThatDidNotArriveNeverEmptiesTheFile) {
  const fs::path target = docs / "Laporan.docx";
  ctx.write_grants->add(target);
  struct Case {
    const char* what;
    std::optional<Bytes> raw;
    std::optional<Json> json;
    const char* error;  // nullptr = written
    std::string content;
  };
  // Only an absent body, JSON null or an empty JSON object counts as missing. An empty array or an
  // empty raw body is real empty content and empties the file.
  const std::vector<Case> cases = {
      {"no body", std::nullopt, std::nullopt, kBodyMissing, "lama"},
      {"JSON null", std::nullopt, Json(), kBodyMissing, "lama"},
      {"empty JSON object", std::nullopt, Json::object(), kBodyMissing, "lama"},
      {"empty array: an empty file", std::nullopt, Json::array(), nullptr, ""},
      {"empty raw body: an empty file", Bytes{}, std::nullopt, nullptr, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The target is reset before each case, so the expected content shows whether that case wrote.
    write_text(target, "lama");
    Request req;
    req.name = "save_to";
    req.body = c.raw;
    req.body_json = c.json;
    req.headers["x-path"] = target.string();
    const auto r = send(std::move(req));
    if (c.error) EXPECT_EQ(r.error, c.error);
    else EXPECT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(read_text(target), c.content);
  }
}

TEST_F(FileCommands, SaveToKeepsAnUnrelatedTmpFileAndMovesTheFolder) {
  const fs::path sub = dir / "Proyek";
  const fs::path target = sub / "Laporan.docx";
  write_text(target, "lama");
  // As with save_file, a same-stem .tmp file beside the target is not used or removed by the
  // write.
  write_text(sub / "Laporan.tmp", "catatan pribadi");
  ctx.write_grants->add(target);
  const auto r = call_body("save_to", "baru", "x-path", target.string());
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(read_text(target), "baru");
  EXPECT_EQ(read_text(sub / "Laporan.tmp"), "catatan pribadi");
  EXPECT_EQ(last_folder(), sub);
}

TEST_F(FileCommands, SaveToFailedWriteKeepsTheOldFile) {
  const fs::path target = docs / "Laporan.docx";
  write_text(target, "lama");
  ctx.write_grants->add(target);
  IoHooks h = io_hooks();
  // rename fails with EACCES, so the temporary is written but cannot replace the target.
  h.rename = [](const char*, const char*) { errno = EACCES; return -1; };
  Response r;
  {
    ScopedIoHooks scope(h);
    r = call_body("save_to", "baru", "x-path", target.string());
  }
  EXPECT_EQ(r.error, std::string(kWriteFailed) + os_error_text(EACCES));
  EXPECT_EQ(read_text(target), "lama");
  EXPECT_EQ(last_folder(), docs);
  // Only the target remains in docs, so the failed write removed its temporary file.
  EXPECT_EQ(std::distance(fs::directory_iterator(docs), fs::directory_iterator()), 1) << "no temporary left";
}

// ---------- paths the page cannot spell ----------

// What the page's encodeURIComponent makes of a text for a header.
std::string uri_component(const std::string& text) {
  // Letters, digits and -_.!~*'() are kept; every other byte becomes '%' and two upper-case hex
  // digits, so '/' becomes "%2F" and a space becomes "%20".
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || std::strchr("-_.!~*'()", c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // The high four bits come first, then the low four.
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

TEST_F(FileCommands, AFileNameThatIsNotUtf8OpensAndSavesToItself) {
  // The file name holds a byte that is not valid UTF-8. lossy is what a lossy text conversion
  // would give, which names a different path.
  const fs::path file = docs / "Laporan-\xFF.docx";
  const std::string lossy = (docs / "Laporan-\xEF\xBF\xBD.docx").string();
  write_text(file, "lama");
  ctx.registry.with([&](WindowRegistryData& d) { d.pending_files["main"] = {file}; });

  const auto taken = call("take_open_files");
  // Such a path reaches the page as "bytes:" plus the path with the bad byte percent-escaped,
  // while the display name shows the replacement character.
  const std::string handle = "bytes:" + docs.string() + "/Laporan-%FF.docx";
  ASSERT_EQ(taken.value, Json::parse(R"([[")" + handle + R"(", "Laporan-\ufffd.docx"]])"));
  // read, bind_path and save_to all accept the handle form as given.
  EXPECT_EQ(bytes_text(read(handle).bytes), "lama");
  EXPECT_EQ(call("bind_path", {{"path", handle}, {"id", "d1"}}).value, Json());

  // The handle is encoded again for the header, so its '%' travels as "%25" and decodes back to
  // the handle.
  const auto saved = call_body("save_to", "baru", "x-path", uri_component(handle));
  ASSERT_TRUE(saved.ok()) << saved.error;
  EXPECT_EQ(saved.value, handle);
  EXPECT_EQ(read_text(file), "baru");

  // The lossy text names another file: never granted, never written, never read.
  EXPECT_EQ(call_body("save_to", "salah", "x-path", uri_component(lossy)).error, kNotAllowed);
  EXPECT_EQ(read(lossy).error, kNotAllowed);
  // Raw bytes that are not UTF-8 are no text the shell handed out.
  EXPECT_EQ(call_body("save_to", "salah", "x-path", "%2Ftmp%2Fa%FF.docx").error, kPathInvalid);
  // Every entry in docs must be the original file, so neither refused save created the lossy name.
  for (const auto& e : fs::directory_iterator(docs)) EXPECT_EQ(e.path(), file) << "only the chosen file exists";
}

TEST_F(FileCommands, PageTextsThatAreNoPathAreRefused) {
  // A bare relative name, an empty handle, a bad escape and an escaped NUL byte: none names a
  // usable path. read refuses them as not allowed, while bind_path and save_to report them as
  // invalid.
  for (const char* text : {"Laporan.docx", "bytes:", "bytes:%G0", "bytes:/tmp/a%00.docx"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(read(text).error, kNotAllowed);
    EXPECT_EQ(call("bind_path", {{"path", text}, {"id", "x"}}).error, kPathInvalid);
    EXPECT_EQ(call_body("save_to", "x", "x-path", uri_component(text)).error, kPathInvalid);
  }
}

TEST_F(FileCommands, AGrantStoredLossilyByAnOlderBuildNeverMatchesTheRealFile) {
  const fs::path file = docs / "Laporan-\xFF.docx";
  write_text(file, "lama");
  // grants.json holds a JSON array of path texts; storing the lossy form and reloading shows that
  // a stored text matches only a file whose page form equals it.
  write_text(ctx.data_folder / "grants.json", Json::array({(docs / "Laporan-\xEF\xBF\xBD.docx").string()}).dump());
  ctx.write_grants = GrantStore::in_folder(ctx.data_folder);
  // path_to_page gives the text the page would hold for this file, here the bytes: handle form.
  EXPECT_EQ(call_body("save_to", "baru", "x-path", uri_component(path_to_page(file))).error, kNotAllowed);
  EXPECT_EQ(read_text(file), "lama");

  // Granted now, it is stored in the page's form and survives a restart.
  platform.answer_open(Chosen{file});
  // Picking the file also gives it a write grant, stored in the page's form.
  call("pick_open_file", {{"kind", "doc"}, {"label", "Buka"}});
  // Reloading the store from the data folder stands for a restart.
  ctx.write_grants = GrantStore::in_folder(ctx.data_folder);
  EXPECT_TRUE(call_body("save_to", "baru", "x-path", uri_component(path_to_page(file))).ok());
  EXPECT_EQ(read_text(file), "baru");
}

// ---------- write grants (D1) ----------

TEST_F(FileCommands, WriteGrantsComeFromPicksLaunchFilesAndSaveDialogs) {
  // Three ways to get a write grant, each used from a different window, and all checked from w1.
  const fs::path picked = docs / "dibuka.docx", launched = docs / "diluncurkan.xlsx", saved = docs / "disimpan.pptx";
  for (const auto& p : {picked, launched}) write_text(p, "x");
  auto save_to = [&](const fs::path& p) { return call_body("save_to", "baru", "x-path", p.string(), "w1"); };
  for (const auto& p : {picked, launched, saved}) EXPECT_EQ(save_to(p).error, kNotAllowed) << p;

  pick(picked, "w2");
  ctx.registry.with([&](WindowRegistryData& d) { d.pending_files["w3"] = {launched}; });
  call("take_open_files", {}, "w3");
  platform.answer_save(Chosen{saved});
  // The path chosen in the save dialog gains a write grant once the save succeeds.
  ASSERT_TRUE(call_body("save_file", "awal", "x-filename", "disimpan.pptx").ok());

  // Any window may write back: the grant is for the file, not for the window.
  for (const auto& p : {picked, launched, saved}) EXPECT_TRUE(save_to(p).ok()) << p;

  // A restart keeps them.
  ctx.write_grants = GrantStore::in_folder(ctx.data_folder);
  for (const auto& p : {picked, launched, saved}) EXPECT_TRUE(save_to(p).ok()) << p;
}

TEST_F(FileCommands, WithoutAGrantStoreNothingIsWritten) {
  // With no grant store, save_to refuses every path and creates nothing.
  ctx.write_grants.reset();
  const fs::path target = docs / "a.docx";
  EXPECT_EQ(call_body("save_to", "x", "x-path", target.string()).error, kNotAllowed);
  EXPECT_FALSE(fs::exists(target));
}

}  // namespace
}  // namespace tulima
