// The operating-system facilities the core asks for. shell/core includes only this
// header; a backend (platform/gtk, a future WebView2 one) implements it, and the tests
// use a scripted fake. Every method may be called from any thread: a backend marshals
// GUI work to its main loop itself.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/result.hpp"

namespace tulima {

struct DialogFilter {
  std::string name;                   // display name
  std::vector<std::string> patterns;  // extensions without the dot, matched case-insensitively
};

struct OpenDialogSpec {
  std::optional<std::filesystem::path> start_folder;
  DialogFilter filter;  // exactly one filter, single selection, no title of its own
};

struct SaveDialogSpec {
  std::string default_name;
  std::optional<DialogFilter> filter;
  std::optional<std::filesystem::path> start_folder;
};

// How an editor window is built; the defaults are the build configuration of "main".
struct WindowSpec {
  std::string label;
  std::string page = "boot.html";
  std::string title = "Tulima";
  int width = 1280, height = 820;
  int min_width = 360, min_height = 480;
  bool visible = true;
  std::optional<std::pair<double, double>> position;  // logical pixels; none = the system places it
};

class Platform {
 public:
  virtual ~Platform() = default;

  // ----- windows -----
  virtual std::vector<std::string> window_labels() = 0;  // every open window, any order
  virtual bool has_window(const std::string& label) = 0;
  virtual Status create_window(const WindowSpec& spec) = 0;  // error = the platform's text
  virtual std::optional<std::pair<int, int>> outer_position(const std::string& label) = 0;  // physical px
  virtual std::optional<double> scale_factor(const std::string& label) = 0;
  virtual bool is_focused(const std::string& label) = 0;
  virtual bool is_visible(const std::string& label) = 0;
  // The three steps of bringing a window forward; failures are ignored by the caller.
  virtual void unminimize(const std::string& label) = 0;
  virtual void show(const std::string& label) = 0;
  virtual void focus(const std::string& label) = 0;

  // ----- events to pages -----
  // label empty = every window.
  virtual void emit(const std::string& label, const std::string& event, const nlohmann::json& payload) = 0;

  // ----- native dialogs (blocking; called from worker threads, never the main loop) -----
  // nullopt = cancelled; an error = the dialog itself failed.
  virtual Result<std::optional<std::filesystem::path>> open_file_dialog(const OpenDialogSpec& spec) = 0;
  virtual Result<std::optional<std::filesystem::path>> save_file_dialog(const SaveDialogSpec& spec) = 0;

  // ----- system folders -----
  virtual std::optional<std::filesystem::path> documents_folder() = 0;
};

}  // namespace tulima
