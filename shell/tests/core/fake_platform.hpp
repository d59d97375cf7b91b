// A scripted Platform for core tests: windows are records, dialogs answer from queues,
// events are collected, window operations are recorded as text ("set_title:main:Laporan"),
// timers wait until a test fires them. Thread-safe, so async commands may run on a real
// pool. Work for the main loop runs at once on the caller's thread.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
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

// The fake clock's start: 2026-01-01 00:00:00 UTC (the contract's examples assume it).
inline constexpr std::int64_t kFakeNow = 1767225600000;
// What the fake network answers for one address.
struct FakeHttp {
  long status = 200;
  std::string body;
  bool declare_length = true;  // send Content-Length (the body's size, or `declared`)
  std::optional<std::uint64_t> declared;
  bool no_connection = false;  // nothing comes back
  bool breaks = false;         // the connection breaks while the body is read
};

class FakePlatform : public Platform {
 public:
  // ----- scripting -----
  void add_window(const std::string& label, FakeWindow w = {});
  void remove_window(const std::string& label);
  void fail_next_create(std::string text);  // the next create_window fails with this text
  void answer_open(DialogAnswer a);         // queued answers; an empty queue = cancelled
  void answer_save(DialogAnswer a);
  void set_documents(std::optional<std::filesystem::path> p);
  void answer_url(bool ok);  // what open_url answers from now on (default true)
  void set_now(std::int64_t ms);  // the clock (kFakeNow until set)
  void refuse_notifications(bool refuse);  // notify answers false (nothing is recorded)
  void set_tray(bool can_create, bool shown);  // the desktop's tray (default: none at all)
  bool choose_tray_item(const std::string& id);  // false when there is no tray
  void set_monitors(std::vector<MonitorArea> m);
  void set_autostart_entry(std::optional<std::filesystem::path> p);  // and the program's path below
  void set_program_path(std::optional<std::filesystem::path> p);
  void answer_print(Result<bool> r);  // what print_page answers from now on (default printed)
  // The network: an address not served answers "no connection".
  void serve(const std::string& url, FakeHttp answer);
  void set_device_sources(DeviceSources s);
  // What install_package answers from now on (default: installed).
  void answer_install(Status st);
  // The page of `label` takes its close request in (heard = it listens), as the backend reports.
  void answer_close(const std::string& label, bool heard);
  // Runs every timer set so far (the time they wait has passed); returns how many ran.
  int fire_timers();
  // Answers the wait-or-close question of `label`; false when none is open.
  bool answer_unresponsive(const std::string& label, bool close);
  // A window event as the backend would deliver it.
  void deliver(const WindowEvent& e);
  // Keeps work for the main loop until run_loop_work (by default it runs at once).
  void hold_loop_work();
  int run_loop_work();

  // ----- inspection -----
  std::optional<FakeWindow> window(const std::string& label) const;
  std::vector<std::string> created() const;      // labels, in creation order
  std::vector<std::string> brought_forward() const;  // labels that received all three steps, in order
  std::vector<OpenDialogSpec> open_dialogs() const;
  std::vector<SaveDialogSpec> save_dialogs() const;
  std::vector<FakeEvent> events() const;
  std::vector<std::string> calls() const;       // window operations, in order
  std::vector<std::string> close_asks() const;  // labels whose page was asked to close
  std::vector<std::string> unresponsive_open() const;  // labels with the question on screen
  std::vector<std::string> opened_urls() const;
  std::vector<std::string> prints() const;  // "label:width x height" per print_page
  std::vector<HttpRequest> http_requests() const;
  // Each package handed to the installer, with its bytes as they were at that moment.
  std::vector<std::pair<std::filesystem::path, std::string>> installed_packages() const;
  bool restart_asked() const;
  bool loop_ended() const;
  std::vector<std::pair<std::string, std::string>> notifications() const;  // (title, body) shown
  std::optional<std::vector<TrayItem>> tray_items() const;  // the menu as labelled now; nullopt = no tray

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
  std::int64_t now_ms() override;
  bool notify(const std::string& title, const std::string& body) override;
  void request_attention(const std::string& label) override;
  bool create_tray(const std::vector<TrayItem>& items, std::function<void(const std::string&)> on_item) override;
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

 private:
  void record(std::string call);
  // Removes the window and reports it destroyed (outside the lock, as a backend would).
  void destroy(const std::string& label);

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
  std::vector<std::string> calls_;
  std::vector<std::string> close_asks_;
  std::map<std::string, std::function<void(bool)>> unresponsive_;
  std::vector<std::function<void()>> timers_;
  std::function<void(const WindowEvent&)> handler_;
  std::vector<std::string> urls_;
  bool url_ok_ = true;
  std::int64_t now_ = kFakeNow;
  Result<bool> print_answer_ = true;
  std::vector<std::string> prints_;
  std::map<std::string, FakeHttp> served_;
  std::vector<HttpRequest> http_requests_;
  DeviceSources device_sources_;
  Status install_answer_;
  std::vector<std::pair<std::filesystem::path, std::string>> installed_;
  bool restart_ = false;
  bool loop_ended_ = false;
  bool hold_loop_ = false;
  std::vector<std::function<void()>> loop_work_;
  std::vector<std::pair<std::string, std::string>> notifications_;
  bool refuse_notify_ = false;
  bool tray_can_ = false, tray_shown_ = false;
  std::optional<std::vector<TrayItem>> tray_;
  std::function<void(const std::string&)> tray_on_item_;
  std::vector<MonitorArea> monitors_{{0, 0, 1920, 1080, true}};
  std::optional<std::filesystem::path> autostart_, program_{"/usr/bin/tulima"};
};

}  // namespace tulima::testing
