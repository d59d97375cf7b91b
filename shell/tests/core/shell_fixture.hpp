// A shell context over the fake platform in a fresh temporary folder, with helpers to
// send requests through the real command table.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "core/command.hpp"
#include "core/context.hpp"
#include "core/executor.hpp"
#include "core/notes_store.hpp"
#include "fake_platform.hpp"

namespace tulima::testing {

// A fresh folder under the system's temporary folder, removed afterwards.
class TempDir {
 public:
  TempDir() {
    // mkdtemp replaces the trailing XXXXXX in place and creates the folder. The returned path is
    // copied into path_ before tmpl goes out of scope.
    std::string tmpl = (std::filesystem::temp_directory_path() / "tulima-test-XXXXXX").string();
    path_ = ::mkdtemp(tmpl.data());
  }
  ~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline void write_text(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  // Binary mode keeps the bytes exactly, with no newline translation; any earlier content is
  // replaced.
  std::ofstream(p, std::ios::binary) << text;
}

inline std::string read_text(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  // A missing file reads as an empty string.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::string bytes_text(const Bytes& b) { return std::string(b.begin(), b.end()); }
inline Bytes text_bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

class ShellFixture : public ::testing::Test {
 protected:
  // The notes store exists from start, as in the program.
  ShellFixture() : ctx(platform, dir / "data"), table(make_command_table()) {
    ctx.notes = NotesStore::open(ctx.data_folder, platform.now_ms());
  }

  Response send(Request req) {
    std::optional<Response> out;
    int replies = 0;
    // The callback counts answers. dispatch must have answered by the time it returns, since the
    // count is checked right after.
    table.dispatch(ctx, std::move(req), pool, [&](Response r) {
      ++replies;
      out = std::move(r);
    });
    EXPECT_EQ(replies, 1) << "a request must be answered exactly once";
    // A missing reply becomes a failed Response, so the test goes on with a readable error.
    return out.value_or(Response::fail("<no reply>"));
  }
  // By default, requests send an empty argument object from the window labelled "main".
  Response call(const std::string& name, Json args = Json::object(), const std::string& label = "main") {
    Request req;
    req.name = name;
    req.args = std::move(args);
    req.label = label;
    return send(std::move(req));
  }
  // A raw-body request (save_file, save_to) with one header.
  Response call_body(const std::string& name, const std::string& body, const std::string& header,
                     const std::string& value, const std::string& label = "main") {
    Request req;
    req.name = name;
    req.body = text_bytes(body);
    req.headers[header] = value;
    req.label = label;
    return send(std::move(req));
  }

  // Declaration order also sets destruction order: the temporary folder is removed last, after the
  // context and table that use it.
  TempDir dir;
  FakePlatform platform;
  ShellContext ctx;
  CommandTable table;
  InlineExecutor pool;
};

}  // namespace tulima::testing
