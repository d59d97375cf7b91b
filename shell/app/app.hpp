// The program: wires the core (commands, windows, stores) to the GTK backend.
#pragma once

#include <string>
#include <vector>

#include "core/context.hpp"
#include "core/result.hpp"
#include "platform/gtk/gtk_platform.hpp"

namespace tulima::app {

// What the entry thread builds before anything else: the compiled-in configuration and
// the embedded page.
struct AppContext {
  BuildConfig config;
  std::vector<gtk::Resource> resources;
  std::string icon_name;
  std::string ca_file;  // test builds: the only certificate authority trusted for updates
};

AppContext build_app_context();

// Runs Tulima to its end: single instance, setup, the event loop. Returns the process
// exit code, or an error when the start failed.
Result<int> run(const AppContext& app, std::vector<std::string> argv);

}  // namespace tulima::app
