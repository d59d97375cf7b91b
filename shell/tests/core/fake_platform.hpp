// A scripted Platform for core tests: windows are records, dialogs answer from queues,
// events are collected. Thread-safe, so async commands may run on a real pool.
#pragma once

#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.hpp"

namespace tulima::testing {

struct FakeWindow {
  WindowSpec spec;
  bool visible = true;
  bool focused = false;
  bool minimized = false;
  std::optional<std::pair<int, int>> outer;  // physical px; nullopt = cannot be read
  std::optional<double> scale = 1.0;         // nullopt = cannot be read
  int order = 0;                             // creation order
};

struct FakeEvent {
  std::string label;
  std::string event;
  nlohmann::json payload;
};

using DialogAnswer = Result<std::optional<std::filesystem::path>>;

class FakePlatform : public Platform {
 public:
  // ----- scripting -----
  void add_window(const std::string& label, FakeWindow w = {});
  void remove_window(const std::string& label);
  void fail_next_create(std::string text);  // the next create_window fails with this text
  void answer_open(DialogAnswer a);         // queued answers; an empty queue = cancelled
  void answer_save(DialogAnswer a);
  void set_documents(std::optional<std::filesystem::path> p);

  // ----- inspection -----
  std::optional<FakeWindow> window(const std::string& label) const;
  std::vector<std::string> created() const;      // labels, in creation order
  std::vector<std::string> brought_forward() const;  // labels that received all three steps, in order
  std::vector<OpenDialogSpec> open_dialogs() const;
  std::vector<SaveDialogSpec> save_dialogs() const;
  std::vector<FakeEvent> events() const;

  // ----- Platform -----
  std::vector<std::string> window_labels() override;
  bool has_window(const std::string& label) override;
  Status create_window(const WindowSpec& spec) override;
  std::optional<std::pair<int, int>> outer_position(const std::string& label) override;
  std::optional<double> scale_factor(const std::string& label) override;
  bool is_focused(const std::string& label) override;
  bool is_visible(const std::string& label) override;
  void unminimize(const std::string& label) override;
  void show(const std::string& label) override;
  void focus(const std::string& label) override;
  void emit(const std::string& label, const std::string& event, const nlohmann::json& payload) override;
  Result<std::optional<std::filesystem::path>> open_file_dialog(const OpenDialogSpec& spec) override;
  Result<std::optional<std::filesystem::path>> save_file_dialog(const SaveDialogSpec& spec) override;
  std::optional<std::filesystem::path> documents_folder() override;

 private:
  mutable std::mutex mu_;
  std::map<std::string, FakeWindow> windows_;
  int next_order_ = 0;
  std::optional<std::string> fail_create_;
  std::vector<std::string> created_;
  std::vector<std::string> steps_;  // "unminimize:w1", "show:w1", "focus:w1"
  std::deque<DialogAnswer> open_answers_, save_answers_;
  std::vector<OpenDialogSpec> open_specs_;
  std::vector<SaveDialogSpec> save_specs_;
  std::vector<FakeEvent> events_;
  std::optional<std::filesystem::path> documents_;
};

}  // namespace tulima::testing
