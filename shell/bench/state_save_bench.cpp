// state_save of a 40-item, 20 MB work state against a plain write + fsync of the same
// bytes, measured in the same run. Target: at most 1.5 times the plain write.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "bench_support.hpp"
#include "core/context.hpp"
#include "core/state_store.hpp"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// work_item keeps appending whole sentences until the HTML reaches kItemBytes, so each item
// slightly overshoots its 500 KiB.
constexpr int kItems = 40;
constexpr std::size_t kItemBytes = 500 * 1024;  // 40 × 0.5 MB = 20 MB

using bench::folder;

// The sentence includes the current length, so the lines are not identical. The "at" value the
// caller passes decreases with i, so item 0 is the newest.
Json work_item(int i, double at) {
  std::string html = "<p>";
  while (html.size() < kItemBytes) html += "Laporan keuangan triwulan " + std::to_string(i) + ", baris " + std::to_string(html.size()) + ". ";
  html += "</p>";
  return {{"id", "i" + std::to_string(i)}, {"app", "doc"}, {"title", "Dokumen " + std::to_string(i)}, {"at", at},
          {"data", {{"title", "Dokumen"}, {"html", html}, {"ps", "A4"}, {"file", nullptr}}}};
}

// The state is built once and shared by all benchmarks, so every save writes byte-for-byte the
// same text.
const std::string& full_state() {
  static const std::string text = [] {
    Json recent = Json::array();
    for (int i = 0; i < kItems; ++i) recent.push_back(work_item(i, 1.7e12 - i));
    return Json{{"schema", 3}, {"app", "2.6.0"}, {"recent", recent}}.dump();
  }();
  return text;
}

using bench::MedianReporter;
using bench::NoPlatform;

void BM_PlainWriteFsync(benchmark::State& state) {
  const std::string& bytes = full_state();
  const fs::path p = folder().path / "plain.json";
  for (auto _ : state) bench::write_plain(p, bytes);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

// Each iteration saves the whole state again under the label "main" into its own "full" folder.
void BM_StateSaveFull(benchmark::State& state) {
  NoPlatform platform;
  tulima::ShellContext ctx(platform, folder().path / "full");
  const std::string& bytes = full_state();
  for (auto _ : state)
    if (!tulima::state_save(ctx, "main", bytes).ok()) state.SkipWithError("save failed");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

// The autosave of one window: one changed item merged into the stored 20 MB.
void BM_StateSaveChange(benchmark::State& state) {
  NoPlatform platform;
  // The separate "change" folder keeps the seeded state apart from the full-save benchmark.
  tulima::ShellContext ctx(platform, folder().path / "change");
  // The seeding is untimed. It stores the full 20 MB once, so the loop only sends deltas against
  // it.
  if (!tulima::state_save(ctx, "main", full_state()).ok()) state.SkipWithError("seed failed");
  double at = 1.8e12;
  for (auto _ : state) {
    state.PauseTiming();
    // Each delta carries item i7 alone, with a fresh "at" from at++, so no two requests are equal.
    std::string req = Json{{"delta", true}, {"schema", 3}, {"cur", {"i7"}}, {"recent", {work_item(7, at++)}}}.dump();
    state.ResumeTiming();
    if (!tulima::state_save(ctx, "main", req).ok()) state.SkipWithError("save failed");
  }
  // The full state size is counted as the bytes processed, even though the request is small. This
  // makes its throughput directly comparable with the full save.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * full_state().size()));
}

// The library picks the iteration count, and 7 repetitions give the medians that MedianReporter
// keeps.
BENCHMARK(BM_PlainWriteFsync)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_StateSaveFull)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_StateSaveChange)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto& m = reporter.median_ms;
  auto& cpu = reporter.median_cpu_ms;
  // A missing baseline reads as 0 here, and the `base > 0` check below then suppresses every ratio
  // line.
  double base = m["BM_PlainWriteFsync"];
  std::printf("\nstate_save, %zu bytes in %d items (medians; target <= 1.5x the plain write + fsync):\n",
              full_state().size(), kItems);
  std::printf("  %-20s %8.1f ms  (cpu %.1f ms)\n", "PlainWriteFsync", base, cpu["BM_PlainWriteFsync"]);
  // `name + 3` skips the "BM_" prefix, and m.count leaves out benchmarks that did not run.
  for (const char* name : {"BM_StateSaveFull", "BM_StateSaveChange"})
    if (base > 0 && m.count(name))
      std::printf("  %-20s %8.1f ms  (cpu %.1f ms)  %.2fx\n", name + 3, m[name], cpu[name], m[name] / base);
  benchmark::Shutdown();
  return 0;
}
