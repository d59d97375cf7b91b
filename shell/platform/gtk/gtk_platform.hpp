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

#include "core/bridge_request.hpp"
#include "platform/platform.hpp"

namespace tulima::gtk {

// One embedded page file, served as tulima://app/<name>.
struct Resource {
  std::string_view name;
  std::string_view mime;
  std::span<const std::uint8_t> data;
};

struct GtkOptions {
  std::filesystem::path data_folder;  // website data goes to <data_folder>/webview
  std::vector<Resource> resources;
  std::string app_name = "tulima";
  std::string app_version = "1.0.0";
  std::string icon_name = "id.tulima.app";
  bool automation = false;  // let WebKitWebDriver control the windows
  // Automation only: print_page writes a PDF here without showing the print dialog.
  std::optional<std::filesystem::path> print_to;

  // A page request with its sender's label filled in and its whole body read, handed over
  // on the main loop; reply exactly once, from any thread.
  std::function<void(RawRequest, std::function<void(Response)>)> on_request;
  // How many body bytes a request for a command may carry; past it the bridge stops
  // reading and answers limits::kTooLarge.
  std::function<std::size_t(const std::string& command, bool binary)> body_limit;
  // Automation asks for a further browsing context: open an editor window, return its label.
  std::function<std::optional<std::string>()> open_window_for_automation;
  // Updates: a certificate authority file that alone is trusted for HTTPS (test builds; the
  // product leaves it empty and uses the system's store), and what a restart request does.
  std::string ca_file;
  std::function<void()> on_restart;
  // Benchmark: called once with the wall-clock time (ns since the epoch) at which the main
  // window's page set its ready flag.
  std::function<void(long long)> on_page_ready;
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
  void set_title(const std::string& label, const std::string& text) override;
  void hide(const std::string& label) override;
  void set_always_on_top(const std::string& label, bool on) override;
  void set_position(const std::string& label, int x, int y) override;
  void set_size(const std::string& label, int width, int height) override;
  void start_dragging(const std::string& label) override;
  void start_resize_dragging(const std::string& label, WindowEdge edge) override;
  void close_window(const std::string& label) override;
  void ask_page_to_close(const std::string& label) override;
  void ask_unresponsive(const std::string& label, std::function<void(bool close)> answer) override;
  void dismiss_unresponsive(const std::string& label) override;
  void force_close(const std::string& label) override;
  void set_event_handler(std::function<void(const WindowEvent&)> handler) override;
  void run_on_loop(std::function<void()> f) override;
  void run_after(std::chrono::milliseconds delay, std::function<void()> f) override;
  void end_loop() override;
  bool open_url(const std::string& url) override;
  bool notify(const std::string& title, const std::string& body) override;  // notify.cpp
  void request_attention(const std::string& label) override;
  bool create_tray(const std::vector<TrayItem>& items, std::function<void(const std::string&)> on_item) override;  // tray.cpp
  void set_tray_labels(const std::vector<TrayItem>& items) override;
  bool tray_shown() override;
  std::vector<MonitorArea> monitors() override;
  std::optional<std::filesystem::path> autostart_entry() override;
  std::optional<std::filesystem::path> program_path() override;
  Result<bool> print_page(const std::string& label, double width_mm, double height_mm) override;
  Result<HttpReply> http_get(const HttpRequest& req) override;
  DeviceSources device_sources() override;
  Status install_package(const std::filesystem::path& file) override;
  void restart_after_quit() override;

  // Runs the event loop until end_loop.
  void run();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Opens an http, https or mailto address with the desktop's default application; any
// other scheme is refused (false).
bool open_external_url(const std::string& url);

// The content policy of an HTML resource: the text of its own
// <meta http-equiv="Content-Security-Policy" content="…">, or "" when it has none.
std::string meta_content_policy(std::string_view html);

}  // namespace tulima::gtk
