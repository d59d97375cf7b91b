#include "app/app.hpp"

#include <gtk/gtk.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>
#include <unistd.h>

#include "app/resources.hpp"
#include "core/bundles.hpp"
#include "core/command.hpp"
#include "core/executor.hpp"
#include "core/files.hpp"
#include "core/windows.hpp"
#include "platform/gtk/single_instance.hpp"

namespace tulima::app {

namespace fs = std::filesystem;

AppContext build_app_context() {
  AppContext app;
  app.config.app_id = TULIMA_APP_ID;
  app.config.shell_version = TULIMA_SHELL_VERSION;
  app.config.content_version = TULIMA_CONTENT_VERSION;
  app.resources = page_resources();
  app.icon_name = TULIMA_APP_ID;
  return app;
}

namespace {

// $TULIMA_DATA_DIR, else $XDG_DATA_HOME/<app id> (~/.local/share/<app id>).
Result<fs::path> resolve_data_folder(const std::string& app_id) {
  if (const char* env = std::getenv("TULIMA_DATA_DIR"); env && *env) return fs::absolute(fs::path(env));
  const char* base = g_get_user_data_dir();
  if (!base || !*base) return Error{"folder data tidak bisa ditentukan"};
  return fs::path(base) / app_id;
}

std::optional<fs::path> working_folder() {
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  if (ec) return std::nullopt;
  return cwd;
}

bool has_flag(const std::vector<std::string>& argv, const char* flag) {
  return std::find(argv.begin(), argv.end(), flag) != argv.end();
}

// The last window is gone and the worker pool may still hold tasks that wait for the
// main loop (a dialog, a window): keep the loop turning while it drains, within reason.
void drain(std::unique_ptr<WorkerPool>& pool) {
  std::atomic<bool> done{false};
  std::thread t([&] {
    pool.reset();
    done = true;
    g_main_context_wakeup(nullptr);
  });
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (!done && std::chrono::steady_clock::now() < deadline) g_main_context_iteration(nullptr, FALSE), g_usleep(1000);
  if (!done) {
    std::fflush(nullptr);
    _exit(0);  // a task is stuck on a dialog nobody can answer any more
  }
  t.join();
}

}  // namespace

Result<int> run(const AppContext& app, std::vector<std::string> argv) {
  const bool automation = has_flag(argv, "--automation");  // WebKitWebDriver drives us
  const std::optional<fs::path> cwd = working_folder();

  // Setup step 1 comes first: the single-instance socket falls back to the data folder.
  auto folder = resolve_data_folder(app.config.app_id);
  if (!folder) return Error{folder.error()};
  std::error_code ec;
  fs::create_directories(folder.value(), ec);
  if (ec) return Error{"folder data tidak bisa dibuat: " + ec.message()};
  const fs::path data_folder = folder.value();

  // ---- platform facilities, in order ----
  // 1. Single instance: a second process hands over its command line and ends here.
  ShellContext* ctx_ptr = nullptr;
  std::unique_ptr<gtk::SingleInstance> instance;
  std::string instance_error;
  auto outcome = gtk::SingleInstance::claim(
      gtk::SingleInstance::socket_path(app.config.app_id, data_folder),
      gtk::Launch{argv, cwd ? cwd->string() : std::string()},
      [&ctx_ptr](gtk::Launch launch) {
        if (!ctx_ptr) return;
        std::optional<fs::path> from;
        if (!launch.cwd.empty()) from = fs::path(launch.cwd);
        handle_second_launch(*ctx_ptr, launch.args, from);
      },
      instance, instance_error);
  if (outcome == gtk::SingleInstance::Outcome::HandedOver) return 0;
  if (outcome == gtk::SingleInstance::Outcome::Unavailable)
    std::fprintf(stderr, "tulima: running without single-instance handling: %s\n", instance_error.c_str());
  // 2. The updater and 3. start at login register here when they arrive.
  // 4. Native dialogs and 5. open-URL are part of the GTK backend (GtkPlatform).
  // 6. Notifications register here when they arrive.

  if (!gtk_init_check(nullptr, nullptr)) return Error{"layar grafis tidak tersedia"};

  std::unique_ptr<WorkerPool> pool = std::make_unique<WorkerPool>(4);
  const CommandTable table = make_command_table();

  gtk::GtkOptions options;
  options.data_folder = data_folder;
  options.resources = app.resources;
  options.app_name = "tulima";
  options.app_version = app.config.shell_version;
  options.icon_name = app.icon_name;
  options.automation = automation;
  options.on_request = [&](Request req, std::function<void(Response)> reply) {
    table.dispatch(*ctx_ptr, std::move(req), *pool, std::move(reply));
  };
  options.on_window_event = [&](const gtk::WindowEvent& e) {
    // The window's claims, pending files and read grants go with it; bound paths stay.
    if (e.kind == gtk::WindowEventKind::Destroyed && ctx_ptr) on_window_destroyed(*ctx_ptr, e.label);
  };
  options.open_window_for_automation = [&]() -> std::optional<std::string> {
    auto label = open_editor_window(*ctx_ptr, {});
    if (!label) return std::nullopt;
    return label.value();
  };
  if (std::getenv("TULIMA_BENCH_FIRST_PAINT")) {
    options.on_first_paint = [] {
      auto now = std::chrono::system_clock::now().time_since_epoch();
      std::printf("first-paint-ns %lld\n",
                  static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
      std::fflush(stdout);
      gtk_main_quit();
    };
  }
  gtk::GtkPlatform platform(std::move(options));

  // ---- setup ----
  // 2. The notes store loads here when it arrives.
  ShellContext ctx(platform, data_folder);
  ctx.config = app.config;
  // 3. Bundle store on "bundles" with the built-in content version.
  ctx.bundles = std::make_shared<BundleStore>(data_folder / "bundles", app.config.content_version);
  // 4. Device identifiers are computed here when content updates arrive (empty until then).
  // 5. The dialogs start in the user's Documents folder; the remembered write grants load.
  setup_file_mediation(ctx);
  // 6. The context is now available to every command.
  ctx_ptr = &ctx;
  // 7–11. "--hidden", the file arguments, "main" and one window per further file.
  if (Status st = start_windows(ctx, argv, cwd); !st) return Error{st.error()};
  // 12. The tray, the reminder clock and the sticky windows start here when they arrive.

  gtk_main();

  drain(pool);
  ctx_ptr = nullptr;
  return 0;
}

}  // namespace tulima::app
