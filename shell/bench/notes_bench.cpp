// The notes store with 5000 notes holding 50 MB of pictures: loading "notes.json" and answering
// notes_load (targets: under 500 ms), and one note_put with its write of the whole file (under
// 150 ms), against a plain write + fsync of the same bytes measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "core/command.hpp"
#include "bench_support.hpp"
#include "core/context.hpp"
#include "core/executor.hpp"
#include "core/notes_store.hpp"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Each note carries one picture string of exactly kPictureBytes characters, because make_note
// appends one character at a time until the size is reached. So the pictures alone come to 5000 ×
// 10240 bytes, and the HTML and other fields add to that.
constexpr int kNotes = 5000;
constexpr std::size_t kPictureBytes = 10 * 1024;  // 5000 × 10 KB = 50 MB

using bench::folder;

// A note as the page stores it: a title, a short text, a check list and one picture.
Json make_note(int i, std::uint32_t& seed) {
  // Each character advances the 32-bit seed with a wrapping multiply-add, and `>> 26` keeps its
  // top six bits, a value from 0 to 63 that indexes this 64-character alphabet. The seed is passed
  // by reference, so consecutive notes get different pictures while the whole file stays the same
  // for a given starting seed.
  static const char* kB64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string pic = "data:image/jpeg;base64,";
  while (pic.size() < kPictureBytes) pic += kB64[(seed = seed * 1103515245u + 12345u) >> 26];
  // The ids run from n0 to n4999. Every 50th note is pinned (100 notes) and every 10th has a
  // weekly reminder (500 notes); the rest have a null "rem".
  const std::string n = std::to_string(i);
  return {{"id", "n" + n},
          {"title", "Catatan rapat " + n},
          {"html", "<p>Pembahasan anggaran kegiatan " + n + "</p><ul class=\"chk\"><li class=\"on\">Undangan</li><li>Konsumsi</li></ul><img src=\"" + pic + "\">"},
          {"text", "Pembahasan anggaran kegiatan " + n + " Undangan Konsumsi"},
          {"color", "yellow"}, {"pin", i % 50 == 0}, {"arch", false}, {"del", 0},
          {"labels", Json::array({"Rapat"})}, {"created", 1.7e12 + i}, {"upd", 1.7e12 + i},
          {"rem", i % 10 == 0 ? Json{{"at", 1.8e12 + i}, {"base", 1.8e12 + i}, {"rep", "week"}, {"dom", 5}, {"done", false}} : Json()},
          {"st", nullptr}};
}

// The file is built once, from the fixed seed 7, and reused by all three benchmarks and by the
// summary. This keeps the bytes identical across runs and keeps the build out of every timing.
const std::string& notes_file() {
  static const std::string text = [] {
    std::uint32_t seed = 7;
    Json notes = Json::array();
    for (int i = 0; i < kNotes; ++i) notes.push_back(make_note(i, seed));
    return Json{{"cfg", {{"lang", "id"}, {"vol", 70}}}, {"notes", notes}, {"v", 1}}.dump();
  }();
  return text;
}

using bench::MedianReporter;
using bench::NoPlatform;
using bench::write_plain;

// `out` holds the reply only if the callback has run by the time dispatch returns. Otherwise the
// default-constructed Response comes back, which BM_NotesLoad catches by its kind.
tulima::Response send(tulima::ShellContext& ctx, const tulima::CommandTable& table, tulima::Request req) {
  tulima::InlineExecutor pool;
  tulima::Response out;
  table.dispatch(ctx, std::move(req), pool, [&](tulima::Response r) { out = std::move(r); });
  return out;
}

// O_TRUNC rewrites the same file on every iteration, so this measures a full overwrite plus fsync
// of the notes bytes.
void BM_PlainWriteFsync(benchmark::State& state) {
  for (auto _ : state) write_plain(folder().path / "plain.json", notes_file());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * notes_file().size()));
}

// The shell starts: the store reads the file, a page asks notes_load and gets its text.
void BM_NotesLoad(benchmark::State& state) {
  // Each benchmark gets its own subfolder, so the loads and puts never touch the same notes.json.
  const fs::path data = folder().path / "load";
  fs::create_directories(data);
  write_plain(data / "notes.json", notes_file());
  NoPlatform platform;
  const auto table = tulima::make_command_table();
  std::size_t bytes = 0;
  for (auto _ : state) {
    // The context and store are rebuilt inside the loop, so every iteration includes reading and
    // parsing the 50 MB file as well as answering notes_load.
    tulima::ShellContext ctx(platform, data);
    ctx.notes = tulima::NotesStore::open(data, platform.now_ms());
    tulima::Request req;
    req.name = "notes_load";
    req.label = "main";
    auto r = send(ctx, table, std::move(req));
    // `bytes` keeps the size of the last answer; answer_MB divides it by 2^20.
    if (r.kind != tulima::Response::Kind::JsonText) state.SkipWithError("no answer");
    bytes = r.json.size();
  }
  state.counters["answer_MB"] = static_cast<double>(bytes) / (1 << 20);
}

// One note changed in one window: checked, stored, the whole file written, broadcast.
void BM_NotePut(benchmark::State& state) {
  const fs::path data = folder().path / "put";
  fs::create_directories(data);
  write_plain(data / "notes.json", notes_file());
  NoPlatform platform;
  // Unlike the load benchmark, the store is opened once, so the timed part is only the dispatch of
  // note_put and whatever write it performs.
  tulima::ShellContext ctx(platform, data);
  ctx.notes = tulima::NotesStore::open(data, platform.now_ms());
  const auto table = tulima::make_command_table();
  std::uint32_t seed = 99;
  int n = 0;
  for (auto _ : state) {
    // Building a note with its 10 KB picture is excluded from the timing.
    state.PauseTiming();
    tulima::Request req;
    req.name = "note_put";
    req.label = "main";
    req.args = {{"note", make_note(1234, seed)}};
    // The id is always n1234, and the title changes with `n`. The seed keeps advancing as well, so
    // every put carries a picture different from the previous one.
    req.args["note"]["title"] = "Diubah " + std::to_string(n++);
    state.ResumeTiming();
    if (!send(ctx, table, std::move(req)).ok()) state.SkipWithError("put failed");
  }
}

// Each benchmark runs 5 repetitions of exactly 3 iterations. Only the aggregates are reported, and
// MedianReporter keeps their median.
BENCHMARK(BM_PlainWriteFsync)->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_NotesLoad)->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_NotePut)->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(3)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // operator[] inserts 0 for a benchmark that did not run, for example one excluded by a filter.
  // The ratio below is guarded against that zero.
  auto& m = reporter.median_ms;
  const double base = m["BM_PlainWriteFsync"];
  // Dividing by 1048576 (2^20) prints the size in MiB.
  std::printf("\nnotes store, %d notes, %.1f MB (medians):\n", kNotes, notes_file().size() / 1048576.0);
  std::printf("  %-24s %8.1f ms\n", "plain write + fsync", base);
  std::printf("  %-24s %8.1f ms  (target < 500 ms)\n", "load + notes_load", m["BM_NotesLoad"]);
  std::printf("  %-24s %8.1f ms  (target < 150 ms; %.2fx the plain write)\n", "note_put with its write", m["BM_NotePut"],
              base > 0 ? m["BM_NotePut"] / base : 0.0);
  benchmark::Shutdown();
  return 0;
}
