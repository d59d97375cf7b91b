// The operating-system facilities the core asks for. shell/core includes only this
// header; a backend (platform/gtk, a future WebView2 one) implements it, and the tests
// use a scripted fake. Every method may be called from any thread: a backend marshals
// GUI work to its main loop itself.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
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
  bool frameless = false;      // no system title bar or border (sticky notes draw their own)
  bool always_on_top = false;
  bool maximized = false;      // fills the work area of the monitor holding `position`
};

// A monitor's area in logical pixels.
struct MonitorArea {
  int left = 0, top = 0, width = 0, height = 0;
  bool primary = false;
};

// What happens to a window, reported by the backend on its main loop.
enum class WindowEventKind {
  CloseRequested,  // title-bar button, Alt+F4: the page decides (close_requested in core/lifecycle)
  CloseAnswered,   // the page took the close request in (`heard`: it has a listener)
  Moved,           // x, y: outer position, logical px
  Resized,         // width, height: logical px
  Focused,         // focused: gained or lost
  Destroyed,       // the window is gone
  QuitRequested,   // the session or a signal asks the program to end (no label)
};

struct WindowEvent {
  WindowEventKind kind;
  std::string label;
  int x = 0, y = 0, width = 0, height = 0;
  bool focused = false;
  bool heard = false;
};

// One entry of the tray menu; an empty id is a separator.
struct TrayItem {
  std::string id;
  std::string label;
};

// One GET request of the update client.
struct HttpRequest {
  std::string url;
  std::string user_agent;
  std::uint64_t max_body = 0;  // bytes; a body past it is not kept (HttpReply::too_large)
};

// What came back. The body is read only for a status in 200–299.
struct HttpReply {
  long status = 0;
  std::optional<std::uint64_t> declared_length;  // Content-Length, when the response gave one
  std::string body;
  bool too_large = false;    // declared or received length past max_body; nothing kept
  bool body_failed = false;  // the connection broke while the body was read
};

// What the system offers to tell one device from another (both may be missing).
struct DeviceSources {
  // The firmware's SMBIOS table in the raw-table form: an 8-byte header (byte 1 major and
  // byte 2 minor version, bytes 4–7 the table length, little-endian), then the table.
  std::optional<std::string> smbios;
  std::optional<std::string> machine_id;  // the operating system's machine identifier
};

enum class WindowEdge { North, South, East, West, NorthEast, NorthWest, SouthEast, SouthWest };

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

  // ----- a page's own window (the window_* commands) -----
  virtual void set_title(const std::string& label, const std::string& text) = 0;
  virtual void hide(const std::string& label) = 0;
  virtual void set_always_on_top(const std::string& label, bool on) = 0;
  virtual void set_position(const std::string& label, int x, int y) = 0;  // outer, logical px
  virtual void set_size(const std::string& label, int width, int height) = 0;  // inner, logical px
  // Moves or resizes with the pointer, as a title bar or border would.
  virtual void start_dragging(const std::string& label) = 0;
  virtual void start_resize_dragging(const std::string& label, WindowEdge edge) = 0;
  // Destroys the window without a close request, once the current turn of the loop is over
  // (so the answer to the command that asked still reaches the page).
  virtual void close_window(const std::string& label) = 0;

  // ----- closing -----
  // Hands the page its "close-requested" event; the answer comes back as CloseAnswered,
  // or never while the page's script is busy.
  virtual void ask_page_to_close(const std::string& label) = 0;
  // The usual desktop choice for a window that does not answer: wait, or close it anyway.
  // `answer(true)` = close. Dismissed silently (no answer) by dismiss_unresponsive or when
  // the window goes.
  virtual void ask_unresponsive(const std::string& label, std::function<void(bool close)> answer) = 0;
  virtual void dismiss_unresponsive(const std::string& label) = 0;
  // Ends the window's page (its script may never return) and destroys the window.
  virtual void force_close(const std::string& label) = 0;

  // ----- the event loop -----
  // The one handler of window events; set once at setup.
  virtual void set_event_handler(std::function<void(const WindowEvent&)> handler) = 0;
  // Runs f on the main loop later (any thread may call it).
  virtual void run_on_loop(std::function<void()> f) = 0;
  // Runs f on the main loop once `delay` has passed.
  virtual void run_after(std::chrono::milliseconds delay, std::function<void()> f) = 0;
  // Ends the event loop: open file dialogs are cancelled (their tasks get "cancelled"),
  // and from now on no window is built and no dialog is shown.
  virtual void end_loop() = 0;

  // ----- events to pages -----
  // label empty = every window.
  virtual void emit(const std::string& label, const std::string& event, const nlohmann::json& payload) = 0;

  // ----- the desktop -----
  // Opens the address with the desktop's default application; false when it cannot.
  virtual bool open_url(const std::string& url) = 0;
  // A system notification under the program's name and icon; false when the service refused
  // it or there is none (the caller does not retry). May block briefly: not from the main loop.
  virtual bool notify(const std::string& title, const std::string& body) {
    (void)title, (void)body;
    return false;
  }
  // Asks for the user's attention in the urgent form (the taskbar entry flashes) until the
  // window is focused.
  virtual void request_attention(const std::string& label) { (void)label; }

  // ----- the tray -----
  // Shows the tray icon (the program's icon) with its menu; `on_item` gets an item's id on the
  // main loop. False when the desktop offers no tray facility at all.
  virtual bool create_tray(const std::vector<TrayItem>& items, std::function<void(const std::string&)> on_item) {
    (void)items, (void)on_item;
    return false;
  }
  virtual void set_tray_labels(const std::vector<TrayItem>& items) { (void)items; }
  // True when a tray host really shows the icon now (many desktops have none).
  virtual bool tray_shown() { return false; }

  // ----- monitors -----
  // Every monitor present; empty when they cannot be read.
  virtual std::vector<MonitorArea> monitors() { return {}; }

  // ----- start at login -----
  // The per-user autostart entry of the program (XDG: $XDG_CONFIG_HOME/autostart/<id>.desktop).
  virtual std::optional<std::filesystem::path> autostart_entry() { return std::nullopt; }
  // The running program's own file.
  virtual std::optional<std::filesystem::path> program_path() { return std::nullopt; }

  // ----- native dialogs (blocking; called from worker threads, never the main loop) -----
  // nullopt = cancelled; an error = the dialog itself failed.
  virtual Result<std::optional<std::filesystem::path>> open_file_dialog(const OpenDialogSpec& spec) = 0;
  virtual Result<std::optional<std::filesystem::path>> save_file_dialog(const SaveDialogSpec& spec) = 0;

  // ----- printing -----
  // Prints what the window's page shows in print media, on paper of the given size in mm with
  // no margins of its own (the page sets its margins), through the system print dialog, where
  // "Print to File" gives PDF. Blocking; called from worker threads. true = printed, false =
  // the user cancelled; an error = printing cannot run here.
  virtual Result<bool> print_page(const std::string& label, double width_mm, double height_mm) = 0;

  // ----- system folders -----
  virtual std::optional<std::filesystem::path> documents_folder() = 0;

  // ----- the clock -----
  // Milliseconds since the epoch (the system clock); tests set their own.
  virtual std::int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  }
  // ----- updates (blocking; worker threads only) -----
  // An error = the request could not be sent or no response came (the client's text).
  virtual Result<HttpReply> http_get(const HttpRequest& req) { (void)req; return Error{"no network"}; }
  virtual DeviceSources device_sources() { return {}; }
  // Installs a verified shell package through the system's authorisation prompt; an error
  // is the installer's text, and then nothing was installed.
  virtual Status install_package(const std::filesystem::path& file) { (void)file; return Error{"no installer"}; }
  // The quit that is ending (the stores are written) is a restart: once the event loop has
  // ended, the program starts again (a new shell was installed).
  virtual void restart_after_quit() {}
};

}  // namespace tulima
