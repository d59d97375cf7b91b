#include "app/app.hpp"

#include <gtk/gtk.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include <curl/curl.h>
#include <sodium.h>
#include <unistd.h>

#include "app/resources.hpp"
#include "core/args.hpp"
#include "core/bridge_request.hpp"
#include "core/bundles.hpp"
#include "core/command.hpp"
#include "core/data_file.hpp"
#include "core/device_id.hpp"
#include "core/executor.hpp"
#include "core/files.hpp"
#include "core/lifecycle.hpp"
#include "core/notes_store.hpp"
#include "core/scheduler.hpp"
#include "core/sticky.hpp"
#include "core/tray.hpp"
#include "core/windows.hpp"
#include "platform/gtk/single_instance.hpp"

namespace tulima::app {

namespace fs = std::filesystem;

AppContext build_app_context() {
  AppContext app;
  app.config.app_id = TULIMA_APP_ID;
  app.config.shell_version = TULIMA_SHELL_VERSION;
  app.config.content_version = TULIMA_CONTENT_VERSION;
  app.config.update_origin = TULIMA_UPDATE_ORIGIN;
  app.config.bundle_key = TULIMA_BUNDLE_KEY;
  app.config.installer_key = TULIMA_INSTALLER_KEY;
#ifdef TULIMA_UPDATE_TEST_HOOKS
  // The update tests' build only: their own local server and its certificate authority.
  if (const char* origin = std::getenv("TULIMA_TEST_UPDATE_ORIGIN")) app.config.update_origin = origin;
  if (const char* ca = std::getenv("TULIMA_TEST_CA_FILE")) app.ca_file = ca;
#endif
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

// The program's own file, read before an update can replace it.
std::optional<std::string> own_program() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::nullopt;
  return std::string(buf, static_cast<std::size_t>(n));
}

bool has_flag(const std::vector<std::string>& argv, const char* flag) {
  return std::find(argv.begin(), argv.end(), flag) != argv.end();
}

// The loop has ended and the worker pools may still hold tasks that wait for it (a window
// query, a reply): keep it turning until they have all run. Nothing new is shown any
// more, and dialogs still open were answered "cancelled", so every task finishes.
void drain(std::vector<std::unique_ptr<WorkerPool>>& pools) {
  std::atomic<bool> done{false};
  std::thread t([&] {
    // Decoding first: it hands requests on to the command pool.
    while (!pools.empty()) pools.pop_back();
    done = true;
    g_main_context_wakeup(nullptr);
  });
  while (!done) g_main_context_iteration(nullptr, TRUE);
  t.join();
}

}  // namespace

Result<int> run(const AppContext& app, std::vector<std::string> argv) {
  const bool automation = has_flag(argv, "--automation");  // WebKitWebDriver drives us
  const std::optional<fs::path> cwd = working_folder();
  if (sodium_init() < 0) return Error{"pustaka kriptografi tidak bisa dimulai"};
  // Before any thread exists: libcurl's global set-up is not thread-safe.
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return Error{"pustaka jaringan tidak bisa dimulai"};
  const std::optional<std::string> program = own_program();
  std::atomic<bool> restart{false};

  // Setup step 1 comes first: the single-instance socket falls back to the data folder.
  auto folder = resolve_data_folder(app.config.app_id);
  if (!folder) return Error{folder.error()};
  if (Status st = prepare_data_folder(folder.value()); !st) return Error{"folder data tidak bisa dibuat: " + st.error()};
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

  // Requests are decoded on their own small pool, so dialogs waiting on the command pool
  // never hold up the decoding of another window's request.
  std::vector<std::unique_ptr<WorkerPool>> pools;  // stopped last to first
  WorkerPool& commands = *pools.emplace_back(std::make_unique<WorkerPool>(4));
  WorkerPool& decoder = *pools.emplace_back(std::make_unique<WorkerPool>(2));
  const CommandTable table = make_command_table();
  std::unique_ptr<RequestRunner> runner;

  gtk::GtkOptions options;
  options.data_folder = data_folder;
  options.resources = app.resources;
  options.app_name = "tulima";
  options.app_version = app.config.shell_version;
  options.icon_name = app.icon_name;
  options.automation = automation;
  // End-to-end tests print to a PDF file without the dialog; never outside automation.
  if (const char* pdf = std::getenv("TULIMA_PRINT_TO"); automation && pdf && *pdf) options.print_to = fs::path(pdf);
  options.ca_file = app.ca_file;
  options.on_restart = [&restart] { restart = true; };
  options.on_request = [&](RawRequest raw, std::function<void(Response)> reply) {
    runner->handle(std::move(raw), std::move(reply));
  };
  options.body_limit = [&](const std::string& name, bool binary) { return body_limit(table, name, binary); };
  options.open_window_for_automation = [&]() -> std::optional<std::string> {
    auto label = open_editor_window(*ctx_ptr, {});
    if (!label) return std::nullopt;
    return label.value();
  };
  if (std::getenv("TULIMA_BENCH_READY")) {
    options.on_page_ready = [](long long ns) {
      std::printf("ready-ns %lld\n", ns);
      std::fflush(stdout);
      gtk_main_quit();  // a measurement run: nothing to keep
    };
  }
  gtk::GtkPlatform platform(std::move(options));

  // ---- setup ----
  ShellContext ctx(platform, data_folder);
  ctx.config = app.config;
  // 2. The notes store, from "notes.json".
  ctx.notes = NotesStore::open(data_folder, platform.now_ms());
  // 3. Bundle store on "bundles" with the built-in content version.
  ctx.bundles = std::make_shared<BundleStore>(data_folder / "bundles", app.config.content_version);
  // 4. The device identifiers that place this device in a rollout group.
  ctx.device_ids = device_identifiers(platform.device_sources());
  // 5. The dialogs start in the user's Documents folder; the remembered write grants load.
  setup_file_mediation(ctx);
  // 6. The context is now available to every command and window event.
  runner = std::make_unique<RequestRunner>(ctx, table, decoder, commands);
  ctx_ptr = &ctx;
  install_window_events(ctx);
  // 7–11. "--hidden", the file arguments, "main" and one window per further file.
  if (Status st = start_windows(ctx, argv, cwd); !st) return Error{st.error()};
  // 12. The tray (a desktop without one is fine), the sticky windows open at the end, the
  // reminder clock (stopped before the context goes).
  start_tray(ctx);
  reopen_stickies(ctx);
  ReminderClock clock;
  clock.start(ctx, has_hidden_flag(argv));

  // Until the last window is gone or the quit sequence ends it (core/lifecycle.hpp): by
  // then every page has flushed its work and the stores are written.
  platform.run();

  // No more handovers: a launch from now on starts a new instance instead of reaching
  // one that is going away.
  instance.reset();
  clock.stop();
  drain(pools);
  platform.set_event_handler(nullptr);
  ctx_ptr = nullptr;
  // A new shell was installed: it starts in place of this one, which has let go of the
  // single-instance socket and written everything. The windows come back from the state.
  if (restart && program) {
    std::vector<char*> args{const_cast<char*>(program->c_str()), nullptr};
    execv(program->c_str(), args.data());
    std::fprintf(stderr, "tulima: could not start the new version: %s\n", std::strerror(errno));
  }
  return 0;
}

}  // namespace tulima::app
