// write_atomic: both temporary kinds, and failures injected at each system call.
#include "core/write_atomic.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>

#include "shell_fixture.hpp"

namespace tulima {
namespace {

namespace fs = std::filesystem;
using testing::read_text;
using testing::TempDir;
using testing::write_text;

std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
  return out;
}

IoHooks real() { return io_hooks(); }

TEST(WriteAtomic, DataFolderFileCreatesParentsAndUsesTheTmpSibling) {
  TempDir dir;
  const fs::path target = dir / "a/b/state.json";
  ASSERT_TRUE(write_atomic(target, std::string_view("{\"v\":1}")));
  EXPECT_EQ(read_text(target), "{\"v\":1}");
  EXPECT_EQ(names_in(dir / "a/b"), (std::set<std::string>{"state.json"}));

  // A temporary left by an interrupted write is truncated and reused.
  write_text(dir / "a/b/state.tmp", "left over from a crash, longer than the new content");
  ASSERT_TRUE(write_atomic(target, std::string_view("{}")));
  EXPECT_EQ(read_text(target), "{}");
  EXPECT_EQ(names_in(dir / "a/b"), (std::set<std::string>{"state.json"}));
}

TEST(WriteAtomic, SiblingNameReplacesTheExtension) {
  TempDir dir;
  std::vector<std::string> seen;
  IoHooks h = real();
  h.open = [&, open = real().open](const char* p, int f, mode_t m) {
    seen.push_back(fs::path(p).filename().string());
    return open(p, f, m);
  };
  ScopedIoHooks scope(h);
  ASSERT_TRUE(write_atomic(dir / "Laporan.docx", std::string_view("x")));
  ASSERT_TRUE(write_atomic(dir / "README", std::string_view("x")));
  EXPECT_EQ(seen, (std::vector<std::string>{"Laporan.tmp", "README.tmp"}));
}

TEST(WriteAtomic, ATmpTargetIsNotItsOwnTemporary) {
  TempDir dir;
  write_text(dir / "x.tmp", "old");
  IoHooks h = real();
  h.rename = [](const char*, const char*) { errno = EIO; return -1; };
  {
    ScopedIoHooks scope(h);
    EXPECT_FALSE(write_atomic(dir / "x.tmp", std::string_view("new")).ok());
  }
  EXPECT_EQ(read_text(dir / "x.tmp"), "old");
  ASSERT_TRUE(write_atomic(dir / "x.tmp", std::string_view("new")));
  EXPECT_EQ(read_text(dir / "x.tmp"), "new");
}

TEST(WriteAtomic, UserFolderLeavesAnUnrelatedTmpFileAlone) {
  TempDir dir;
  write_text(dir / "Laporan.tmp", "someone else's file");
  write_text(dir / "Laporan.docx", "old");
  ASSERT_TRUE(write_atomic(dir / "Laporan.docx", std::string_view("new"), Target::UserFile));
  EXPECT_EQ(read_text(dir / "Laporan.docx"), "new");
  EXPECT_EQ(read_text(dir / "Laporan.tmp"), "someone else's file");
  EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"Laporan.docx", "Laporan.tmp"}));
}

mode_t mode_of(const fs::path& p) {
  struct stat st {};
  ::lstat(p.c_str(), &st);
  return st.st_mode & 07777;
}

// Sets the umask for one scope.
class Umask {
 public:
  explicit Umask(mode_t m) : old_(::umask(m)) {}
  ~Umask() { ::umask(old_); }

 private:
  mode_t old_;
};

TEST(WriteAtomic, AUserFileKeepsItsPermissionBits) {
  TempDir dir;
  write_text(dir / "a.xlsx", "old");
  ::chmod((dir / "a.xlsx").c_str(), 0640);
  ASSERT_TRUE(write_atomic(dir / "a.xlsx", std::string_view("new"), Target::UserFile));
  EXPECT_EQ(mode_of(dir / "a.xlsx"), 0640u);
}

TEST(WriteAtomic, DataFilesAndTheirFoldersArePrivate) {
  TempDir dir;
  Umask open_umask(022);
  // New, and replacing a file an older build left readable by everyone.
  write_text(dir / "state.json", "{}");
  ::chmod((dir / "state.json").c_str(), 0644);
  write_text(dir / "state.tmp", "left by a crash");
  ::chmod((dir / "state.tmp").c_str(), 0666);
  ASSERT_TRUE(write_atomic(dir / "state.json", std::string_view("{\"v\":1}")));
  ASSERT_TRUE(write_atomic(dir / "cadangan/x/state-v2.json", std::string_view("{}")));
  EXPECT_EQ(mode_of(dir / "state.json"), 0600u);
  EXPECT_EQ(mode_of(dir / "cadangan"), 0700u);
  EXPECT_EQ(mode_of(dir / "cadangan/x"), 0700u);
  EXPECT_EQ(mode_of(dir / "cadangan/x/state-v2.json"), 0600u);
  // A user's new file follows the umask as any program's would.
  ASSERT_TRUE(write_atomic(dir / "baru.docx", std::string_view("x"), Target::UserFile));
  EXPECT_EQ(mode_of(dir / "baru.docx"), 0644u);
}

// Saving over a symbolic link replaces the file it points to; the link stays a link.
TEST(WriteAtomic, AUserFileBehindSymbolicLinksIsReplacedInPlace) {
  TempDir dir;
  fs::create_directories(dir / "real");
  fs::create_directories(dir / "links");
  write_text(dir / "real/Laporan.docx", "old");
  ::chmod((dir / "real/Laporan.docx").c_str(), 0640);
  fs::create_symlink("../real/Laporan.docx", dir / "links/relatif.docx");      // relative to the link's folder
  fs::create_symlink(dir / "links/relatif.docx", dir / "links/rantai.docx");  // a chain of two
  fs::create_symlink(dir / "real/Baru.docx", dir / "links/belum-ada.docx");   // dangling

  ASSERT_TRUE(write_atomic(dir / "links/rantai.docx", std::string_view("new"), Target::UserFile));
  EXPECT_TRUE(fs::is_symlink(dir / "links/rantai.docx"));
  EXPECT_TRUE(fs::is_symlink(dir / "links/relatif.docx"));
  EXPECT_EQ(read_text(dir / "real/Laporan.docx"), "new");
  EXPECT_EQ(mode_of(dir / "real/Laporan.docx"), 0640u);
  EXPECT_EQ(names_in(dir / "links"), (std::set<std::string>{"belum-ada.docx", "rantai.docx", "relatif.docx"}));
  EXPECT_EQ(names_in(dir / "real"), (std::set<std::string>{"Laporan.docx"})) << "no temporary left";

  ASSERT_TRUE(write_atomic(dir / "links/belum-ada.docx", std::string_view("pertama"), Target::UserFile));
  EXPECT_TRUE(fs::is_symlink(dir / "links/belum-ada.docx"));
  EXPECT_EQ(read_text(dir / "real/Baru.docx"), "pertama");

  fs::create_symlink("putar-b.docx", dir / "links/putar-a.docx");
  fs::create_symlink("putar-a.docx", dir / "links/putar-b.docx");
  EXPECT_EQ(write_atomic(dir / "links/putar-a.docx", std::string_view("x"), Target::UserFile).error(),
            os_error_text(ELOOP));
}

TEST(WriteAtomic, ShortAndInterruptedWritesAreCompleted) {
  TempDir dir;
  int calls = 0;
  IoHooks h = real();
  h.write = [&, write = real().write](int fd, const void* buf, size_t n) -> ssize_t {
    if (++calls % 3 == 1) {
      errno = EINTR;
      return -1;
    }
    return write(fd, buf, std::min<size_t>(n, 2));  // two bytes at a time
  };
  ScopedIoHooks scope(h);
  ASSERT_TRUE(write_atomic(dir / "x.pptx", std::string_view("abcdefg"), Target::UserFile));
  EXPECT_EQ(read_text(dir / "x.pptx"), "abcdefg");
}

TEST(WriteAtomic, EmptyContentGivesAnEmptyFile) {
  TempDir dir;
  write_text(dir / "x.docx", "old");
  ASSERT_TRUE(write_atomic(dir / "x.docx", std::string_view(""), Target::UserFile));
  EXPECT_TRUE(fs::exists(dir / "x.docx"));
  EXPECT_EQ(fs::file_size(dir / "x.docx"), 0u);
}

// Each failure leaves the old file as it was. A unique temporary is removed; the sibling
// one may stay (the next write reuses it).
TEST(WriteAtomic, AFailedWriteLeavesTheOldFileIntact) {
  struct Case {
    const char* step;
    int err;
    std::function<void(IoHooks&)> inject;
  };
  auto fail_with = [](int err) { return [err](auto&&...) { errno = err; return -1; }; };
  const std::vector<Case> cases = {
      {"open", EACCES, [&](IoHooks& h) { h.open = fail_with(EACCES); }},
      {"write", ENOSPC, [&](IoHooks& h) { h.write = [](int, const void*, size_t) -> ssize_t { errno = ENOSPC; return -1; }; }},
      {"write after a partial one", EIO,
       [&](IoHooks& h) {
         h.write = [n = 0, write = real().write](int fd, const void* b, size_t) mutable -> ssize_t {
           if (n++ == 0) return write(fd, b, 1);
           errno = EIO;
           return -1;
         };
       }},
      {"write of zero bytes", EIO, [&](IoHooks& h) { h.write = [](int, const void*, size_t) -> ssize_t { return 0; }; }},
      {"fsync", EIO, [&](IoHooks& h) { h.fsync = [](int) { errno = EIO; return -1; }; }},
      {"rename", EXDEV, [&](IoHooks& h) { h.rename = [](const char*, const char*) { errno = EXDEV; return -1; }; }},
  };
  for (const auto& c : cases) {
    for (Target kind : {Target::UserFile, Target::DataFile}) {
      SCOPED_TRACE(std::string(c.step) + (kind == Target::UserFile ? " (user folder)" : " (data folder)"));
      TempDir dir;
      write_text(dir / "Laporan.docx", "old content");
      Status s;
      {
        IoHooks h = real();
        c.inject(h);
        ScopedIoHooks scope(h);
        s = write_atomic(dir / "Laporan.docx", std::string_view("new content"), kind);
      }
      ASSERT_FALSE(s.ok());
      EXPECT_EQ(s.error(), os_error_text(c.err));
      EXPECT_EQ(read_text(dir / "Laporan.docx"), "old content");
      auto names = names_in(dir.path());
      names.erase("Laporan.docx");
      if (kind == Target::UserFile) {
        EXPECT_TRUE(names.empty()) << "left behind: " << *names.begin();
      } else {
        names.erase("Laporan.tmp");
        EXPECT_TRUE(names.empty());
      }
    }
  }
}

TEST(WriteAtomic, AParentThatCannotBeCreatedIsAnError) {
  TempDir dir;
  write_text(dir / "file", "x");
  const Status s = write_atomic(dir / "file/sub/state.json", std::string_view("{}"));
  EXPECT_FALSE(s.ok());
  EXPECT_FALSE(s.error().empty());
}

TEST(WriteAtomic, UniqueTemporaryNeverFollowsOrReusesAnExistingName) {
  TempDir dir;
  // Every name the writer tries already exists as a link to a victim file: it must give
  // up rather than write through one.
  write_text(dir / "victim", "keep");
  std::vector<std::string> tried;
  IoHooks h = real();
  h.open = [&, open = real().open](const char* p, int f, mode_t m) {
    tried.push_back(p);
    ::symlink((dir / "victim").c_str(), p);
    return open(p, f, m);
  };
  ScopedIoHooks scope(h);
  const Status s = write_atomic(dir / "Laporan.docx", std::string_view("new"), Target::UserFile);
  EXPECT_FALSE(s.ok());
  EXPECT_EQ(read_text(dir / "victim"), "keep");
  EXPECT_GT(tried.size(), 1u) << "a taken name is retried with another";
}

}  // namespace
}  // namespace tulima
