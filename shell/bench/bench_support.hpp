// What the shell benchmarks share: a folder of the run removed at exit, a platform with no
// windows (the stores and commands under test never need one), the plain write + fsync every
// store is measured against, and a reporter that keeps the medians for the summary lines.
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.hpp"

namespace bench {

struct Folder {
  std::filesystem::path path;
  Folder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tulima-bench-XXXXXX").string();
    path = ::mkdtemp(tmpl.data());
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// The folder of the run, removed at exit.
inline Folder& folder() {
  static Folder f;
  return f;
}

// The baseline: the bytes written to `p` and synced, nothing else.
inline void write_plain(const std::filesystem::path& p, const std::string& bytes) {
  const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::fsync(fd);
  ::close(fd);
}

// Keeps the medians (wall and CPU, ms) by benchmark name, so ratios can be printed after the table.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> median_ms, median_cpu_ms;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs)
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
        median_ms[r.run_name.function_name] = r.GetAdjustedRealTime();
        median_cpu_ms[r.run_name.function_name] = r.GetAdjustedCPUTime();
      }
    ConsoleReporter::ReportRuns(runs);
  }
};

class NoPlatform : public tulima::Platform {
 public:
  std::vector<std::string> window_labels() override { return {}; }
  bool has_window(const std::string&) override { return false; }
  tulima::Status create_window(const tulima::WindowSpec&) override { return tulima::Error{"-"}; }
  std::optional<std::pair<int, int>> outer_position(const std::string&) override { return {}; }
  std::optional<double> scale_factor(const std::string&) override { return {}; }
  bool is_focused(const std::string&) override { return false; }
  bool is_visible(const std::string&) override { return false; }
  void unminimize(const std::string&) override {}
  void show(const std::string&) override {}
  void focus(const std::string&) override {}
  void emit(const std::string&, const std::string&, const nlohmann::json&) override {}
  tulima::Result<std::optional<std::filesystem::path>> open_file_dialog(const tulima::OpenDialogSpec&) override { return std::optional<std::filesystem::path>{}; }
  tulima::Result<std::optional<std::filesystem::path>> save_file_dialog(const tulima::SaveDialogSpec&) override { return std::optional<std::filesystem::path>{}; }
  std::optional<std::filesystem::path> documents_folder() override { return {}; }
  void set_title(const std::string&, const std::string&) override {}
  void hide(const std::string&) override {}
  void set_always_on_top(const std::string&, bool) override {}
  void set_position(const std::string&, int, int) override {}
  void set_size(const std::string&, int, int) override {}
  void start_dragging(const std::string&) override {}
  void start_resize_dragging(const std::string&, tulima::WindowEdge) override {}
  void close_window(const std::string&) override {}
  void ask_page_to_close(const std::string&) override {}
  void ask_unresponsive(const std::string&, std::function<void(bool)>) override {}
  void dismiss_unresponsive(const std::string&) override {}
  void force_close(const std::string&) override {}
  void set_event_handler(std::function<void(const tulima::WindowEvent&)>) override {}
  void run_on_loop(std::function<void()> f) override { f(); }
  void run_after(std::chrono::milliseconds, std::function<void()>) override {}
  void end_loop() override {}
  bool open_url(const std::string&) override { return false; }
  tulima::Result<bool> print_page(const std::string&, double, double) override { return false; }
};

}  // namespace bench
