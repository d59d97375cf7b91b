// The Linux backend: GTK 3 windows, each holding a WebKitGTK 4.1 web view that shows the
// page from the embedded resources on the origin tulima://app. It only adapts GTK and
// WebKit to the Platform interface; commands and their bookkeeping live in shell/core.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/command.hpp"
#include "platform/platform.hpp"

namespace tulima::gtk {

// One embedded page file, served as tulima://app/<name>.
struct Resource {
  std::string_view name;
  std::string_view mime;
  std::span<const std::uint8_t> data;
};

enum class WindowEventKind { CloseRequested, Moved, Resized, Focused, Destroyed };

struct WindowEvent {
  WindowEventKind kind;
  std::string label;
  int x = 0, y = 0, width = 0, height = 0;  // logical pixels (Moved, Resized)
  bool focused = false;                     // Focused
};

struct GtkOptions {
  std::filesystem::path data_folder;  // website data goes to <data_folder>/webview
  std::vector<Resource> resources;
  std::string app_name = "tulima";
  std::string app_version = "1.0.0";
  std::string icon_name = "id.tulima.app";
  bool automation = false;  // let WebKitWebDriver control the windows

  // A page request with its sender's label filled in; reply exactly once, from any thread.
  std::function<void(Request, std::function<void(Response)>)> on_request;
  // Window life events; Destroyed comes after the window is gone.
  std::function<void(const WindowEvent&)> on_window_event;
  // Automation asks for a further browsing context: open an editor window, return its label.
  std::function<std::optional<std::string>()> open_window_for_automation;
  // Benchmark: called once when the main window's page has painted its first frame.
  std::function<void()> on_first_paint;
};

class GtkPlatform final : public Platform {
 public:
  // Call on the main thread after gtk_init.
  explicit GtkPlatform(GtkOptions options);
  ~GtkPlatform() override;
  GtkPlatform(const GtkPlatform&) = delete;
  GtkPlatform& operator=(const GtkPlatform&) = delete;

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

  // Outside the Platform interface: used by the program itself.
  void hide(const std::string& label);
  void destroy(const std::string& label);  // no close request
  void quit_when_no_windows(bool on);  // default on: the last window closed ends the loop

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Opens an http, https or mailto address with the desktop's default application; any
// other scheme is refused (false).
bool open_external_url(const std::string& url);

}  // namespace tulima::gtk
