// Internal state of the GTK backend, shared by its source files. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "platform/gtk/gtk_platform.hpp"

namespace tulima::gtk {

inline constexpr const char* kScheme = "tulima";
inline constexpr const char* kOrigin = "tulima://app";

struct Window {
  std::string label;
  GtkWindow* window = nullptr;  // owned by GTK until "destroy"
  WebKitWebView* view = nullptr;
  std::string key;              // proves a request came through this window's injected bridge
  bool close_allowed = false;   // the next delete-event closes without asking the page
  GtkWidget* unresponsive = nullptr;  // the wait-or-close question, while it is on screen
  std::function<void(bool)> unresponsive_answer;
};

// A file dialog on screen, with what its waiting task gets when the dialog goes.
struct OpenDialog;

struct GtkPlatform::Impl {
  GtkPlatform& owner;
  GtkOptions options;
  WebKitWebContext* context = nullptr;
  WebKitSettings* settings = nullptr;
  std::map<std::string, std::unique_ptr<Window>> windows;
  std::function<void(const WindowEvent&)> handler;
  std::vector<OpenDialog*> dialogs;         // file dialogs on screen (dialogs.cpp)
  std::map<std::string, std::string> policies;  // resource name → its content policy header
  bool automation_gave_main = false;
  bool ending = false;                      // end_loop was called: nothing new is shown
  std::vector<unsigned> signal_sources;

  Impl(GtkPlatform& o, GtkOptions opts) : owner(o), options(std::move(opts)) {}

  Window* find(const std::string& label) {
    auto it = windows.find(label);
    return it == windows.end() ? nullptr : it->second.get();
  }
  Window* find_view(WebKitWebView* view) {
    for (auto& [_, w] : windows)
      if (w->view == view) return w.get();
    return nullptr;
  }
  void send(const WindowEvent& e) {
    if (handler) handler(e);
  }

  void init_context();
  Status build_window(const WindowSpec& spec);
  void destroy_window(Window& w);
  void window_destroyed(const std::string& label);
  void close_unresponsive(Window& w);

  // dialogs.cpp
  void cancel_dialogs();

  // scheme.cpp
  void handle_scheme_request(WebKitURISchemeRequest* request);
};

// True when the address is on our origin (tulima://app/…).
bool is_our_uri(const char* uri);

}  // namespace tulima::gtk
