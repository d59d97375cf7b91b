// Internal state of the GTK backend, shared by its source files. Main thread only.
#pragma once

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
  bool close_pending = false;   // a close request is with the page
};

struct GtkPlatform::Impl {
  GtkPlatform& owner;
  GtkOptions options;
  WebKitWebContext* context = nullptr;
  WebKitSettings* settings = nullptr;
  std::map<std::string, std::unique_ptr<Window>> windows;
  bool automation_gave_main = false;
  bool quit_when_empty = true;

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

  void init_context();
  Status build_window(const WindowSpec& spec);
  void request_close(Window& w);
  void window_destroyed(const std::string& label);

  // scheme.cpp
  void handle_scheme_request(WebKitURISchemeRequest* request);
};

// True when the address is on our origin (tulima://app/…).
bool is_our_uri(const char* uri);

}  // namespace tulima::gtk
