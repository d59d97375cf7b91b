/*
 * Implements the GTK and WebKitGTK side of the shell: each window is a GtkWindow holding one
 * WebKitWebView, kept in `impl_->windows` under its label, with the bridge script and a fresh key
 * injected into its top frame. Public methods may be called from any thread; they hop onto the GTK
 * main loop through `call_main` (waiting for the result) or `post_main` (not waiting), and every
 * lookup goes by label so a window that has gone is silently skipped. GTK and WebKit signals are
 * turned into `WindowEvent`s passed to the core through `Impl::send`, using a heap `WindowRef`
 * that ties each handler to its `Impl` and window record. Closing runs in steps: the page is
 * asked, a wait-or-close question may follow, and `destroy_window` plus the "destroy" handler
 * finally remove the record.
 */
#include "platform/gtk/gtk_platform.hpp"

#include <glib-unix.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/gtk/bridge_script.hpp"
#include "platform/gtk/impl.hpp"
#include "platform/gtk/updater.hpp"
#include "platform/gtk/main_thread.hpp"

namespace tulima::gtk {

namespace {

using Impl = GtkPlatform::Impl;

// Handler data for one window; it points into the window record, so every handler holding it must
// be gone before that record is freed.
struct WindowRef {
  Impl* impl;
  Window* window;
};

// Each call yields 32 hex digits, one per draw from the random device with only its low 4 bits
// kept, so the key carries 128 bits.
std::string random_key() {
  std::random_device rd;
  static const char* hex = "0123456789abcdef";
  std::string key;
  for (int i = 0; i < 32; ++i) key += hex[rd() & 15];
  return key;
}

// Searching resumes after the inserted text, so a replacement that itself contains `what` is not
// replaced again: replacing "a" by "aa" in "aXa" gives "aaXaa" and ends.
std::string replace_all(std::string text, std::string_view what, const std::string& with) {
  for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + with.size()))
    text.replace(pos, what.size(), with);
  return text;
}

std::string js_string(const std::string& s) {
  return nlohmann::json(s).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

// A GLib callback that owns its function: run once, freed once.
struct Once {
  // GLib calls `free` after the source is removed, and returning G_SOURCE_REMOVE removes it after
  // this first run.
  static gboolean run(gpointer p) {
    (*static_cast<std::function<void()>*>(p))();
    return G_SOURCE_REMOVE;
  }
  static void free(gpointer p) { delete static_cast<std::function<void()>*>(p); }
};

// ---- view signals ----

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  // Response decisions arrive for loaded resources; any response other than the main frame's main
  // resource is dropped.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    // A page of ours in a frame would reach its parent's bridge. WebKitGTK does not apply
    // frame-ancestors or X-Frame-Options to a custom scheme, so frames are refused here:
    // only the window's own document is ever shown.
    auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    if (webkit_response_policy_decision_is_main_frame_main_resource(response)) return FALSE;
    const char* uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
    std::fprintf(stderr, "tulima: frame of %s refused\n", uri ? uri : "");
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  // For a new-window action the request is read the same way; it never passes the check below,
  // which wants a plain navigation action.
  auto* nav = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(nav));
  if (!uri) uri = "";
  // Only our origin. WebKitGTK reports a frame's navigation exactly like the window's
  // (no frame is named), so about:blank and about:srcdoc are refused for both: in the
  // window they would blank the page and drop its bridge, and our pages allow no frames.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && is_our_uri(uri)) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  // Everything else leaves our origin or opens a window: refused. A link the user
  // clicked goes to the desktop's browser or mail program instead.
  if (webkit_navigation_action_get_navigation_type(nav) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED &&
      webkit_navigation_action_is_user_gesture(nav))
    open_external_url(uri);
  else
    std::fprintf(stderr, "tulima: navigation to %s refused\n", uri);
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// Returning no view means no new window is ever created for window.open or a target link.
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

// Only clipboard access is granted, and only while the view shows our origin; every other request
// is denied, and returning TRUE marks each request as handled.
gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request, gpointer) {
  if (WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request) && is_our_uri(webkit_web_view_get_uri(view)))
    webkit_permission_request_allow(request);
  else
    webkit_permission_request_deny(request);
  return TRUE;
}

// WebDriver ends a session by closing the view; the window goes with it.
void on_view_close(WebKitWebView*, gpointer data) {
  // The window record is reached through the shared `WindowRef`, so this handler must be
  // disconnected before that record goes (see on_destroy).
  auto* ref = static_cast<WindowRef*>(data);
  ref->impl->destroy_window(*ref->window);
}

void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer) {
  // Termination through the API is what `force_close` causes, so only unexpected ends are logged.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;  // "Tutup paksa"
  std::fprintf(stderr, "tulima: web process of %s ended (%d)\n", webkit_web_view_get_uri(view), int(reason));
}

// ---- window signals ----

// The title-bar button, Alt+F4: the core asks the page.
gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  // FALSE lets GTK destroy the window; `close_allowed` is set only by `destroy_window`, so
  // otherwise the close becomes a CloseRequested event and the window stays.
  auto* ref = static_cast<WindowRef*>(data);
  if (ref->window->close_allowed) return FALSE;
  ref->impl->send({WindowEventKind::CloseRequested, ref->window->label});
  return TRUE;
}

void on_destroy(GtkWidget*, gpointer data) {
  // Order matters: view handlers are cut first, then the wait-or-close question goes, and the
  // label is copied because `window_destroyed` takes the record out of the map before sending the
  // Destroyed event.
  auto* ref = static_cast<WindowRef*>(data);
  // The view may outlive its window (WebKit or a WebDriver session can hold it): nothing
  // of it may call back into the window record freed below.
  g_signal_handlers_disconnect_by_data(ref->window->view, ref);
  ref->impl->close_unresponsive(*ref->window);
  std::string label = ref->window->label;
  ref->impl->window_destroyed(label);  // frees the window record
}

// Every configure event sends both Moved and Resized with the same numbers: position from the
// window, size from the event.
gboolean on_configure(GtkWidget* widget, GdkEventConfigure* ev, gpointer data) {
  auto* ref = static_cast<WindowRef*>(data);
  int x = 0, y = 0;
  gtk_window_get_position(GTK_WINDOW(widget), &x, &y);
  WindowEvent e{WindowEventKind::Moved, ref->window->label, x, y, ev->width, ev->height};
  ref->impl->send(e);
  e.kind = WindowEventKind::Resized;
  ref->impl->send(e);
  return FALSE;
}

// Connected to both focus-in and focus-out, so `ev->in` tells which one fired.
gboolean on_focus_change(GtkWidget* widget, GdkEventFocus* ev, gpointer data) {
  auto* ref = static_cast<WindowRef*>(data);
  if (ev->in) gtk_window_set_urgency_hint(GTK_WINDOW(widget), FALSE);  // the attention asked for is given
  WindowEvent e{WindowEventKind::Focused, ref->window->label};
  e.focused = ev->in != 0;
  ref->impl->send(e);
  return FALSE;
}

// ---- automation ----

WebKitWebView* on_automation_create_web_view(WebKitAutomationSession*, gpointer data) {
  // The first session is given the existing "main" window once; each later session needs
  // `open_window_for_automation` to create a window, and a missing callback, label or window gives
  // the session no view.
  auto* impl = static_cast<Impl*>(data);
  if (!impl->automation_gave_main) {
    impl->automation_gave_main = true;
    if (auto* w = impl->find("main")) return w->view;
  }
  if (!impl->options.open_window_for_automation) return nullptr;
  auto label = impl->options.open_window_for_automation();
  Window* w = label ? impl->find(*label) : nullptr;
  return w ? w->view : nullptr;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  auto* impl = static_cast<Impl*>(data);
  // Unparsed parts stay zero: "2.1" gives 2.1.0 and a non-numeric version gives 0.0.0.
  unsigned major = 0, minor = 0, micro = 0;
  std::sscanf(impl->options.app_version.c_str(), "%u.%u.%u", &major, &minor, &micro);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, impl->options.app_name.c_str());
  webkit_application_info_set_version(info, guint64(major), guint64(minor), guint64(micro));
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_web_view), impl);
}

// ---- the page's ready flag (benchmark) ----

void on_ready_probe_done(GObject* view, GAsyncResult* res, gpointer data) {
  // No value means the call failed (for instance the page left before the probe resolved); nothing
  // is reported then.
  auto* impl = static_cast<Impl*>(data);
  JSCValue* v = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), res, nullptr);
  if (!v) return;
  // The probe answers in wall-clock milliseconds; the core takes nanoseconds, so 1500.25 ms
  // becomes 1500250000. A non-number counts as zero and is ignored.
  const double ms = jsc_value_is_number(v) ? jsc_value_to_double(v) : 0;
  g_object_unref(v);
  if (ms > 0 && impl->options.on_page_ready) {
    // The callback is moved out and cleared before it runs, so it fires at most once however many
    // loads resolve a probe.
    auto f = std::move(impl->options.on_page_ready);
    impl->options.on_page_ready = nullptr;
    f(static_cast<long long>(ms * 1e6));
  }
}

// Resolves with the wall-clock time at which the page sets window.__TULIMA_READY = true.
constexpr const char* kReadyProbe = R"JS(
  if (window.__TULIMA_READY === true) return Date.now();
  return new Promise((resolve) => {
    let value;
    Object.defineProperty(window, '__TULIMA_READY', { configurable: true, get: () => value, set: (v) => {
      value = v;
      if (v === true) resolve(performance.timeOrigin + performance.now());
    } });
  });)JS";

// Connected only for the "main" window, and the probe starts once a load commits, before the
// page's scripts set the flag.
void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto* impl = static_cast<Impl*>(data);
  if (event != WEBKIT_LOAD_COMMITTED || !impl->options.on_page_ready) return;
  const char* uri = webkit_web_view_get_uri(view);
  if (uri && g_str_has_suffix(uri, "/boot.html")) return;  // the boot page hands over at once
  webkit_web_view_call_async_javascript_function(view, kReadyProbe, -1, nullptr, nullptr, nullptr, nullptr,
                                                 on_ready_probe_done, impl);
}

// ---- the wait-or-close question ----

constexpr int kWait = 1, kCloseAnyway = 2;

// The dialog must still be the window's current question; one already replaced or closed through
// `close_unresponsive` is ignored here.
void on_unresponsive_response(GtkDialog* dialog, gint response, gpointer data) {
  auto* ref = static_cast<WindowRef*>(data);
  Window& w = *ref->window;
  if (w.unresponsive != GTK_WIDGET(dialog)) return;
  // The fields are cleared before the dialog is destroyed and the answer runs, so the answer may
  // ask again or close the window without seeing this dialog.
  auto answer = std::move(w.unresponsive_answer);
  w.unresponsive_answer = nullptr;
  w.unresponsive = nullptr;
  gtk_widget_destroy(GTK_WIDGET(dialog));
  if (answer) answer(response == kCloseAnyway);  // closing the question is waiting
}

}  // namespace

// The slash after the origin keeps a longer host that merely starts with the same text from
// matching; a null URI is never ours.
bool is_our_uri(const char* uri) {
  static const std::string prefix = std::string(kOrigin) + "/";
  return uri && std::strncmp(uri, prefix.c_str(), prefix.size()) == 0;
}

// Returns the content of the first <meta http-equiv="Content-Security-Policy"> in the page, an
// empty string when that tag has no quoted content, and nothing when there is no such tag.
std::string meta_content_policy(std::string_view html) {
  auto lower = [](std::string_view s) {
    std::string out(s);
    // Only ASCII letters change and the length is kept, so an index found in the lowered copy is
    // the same index in the original text.
    for (char& c : out) c = char(g_ascii_tolower(c));
    return out;
  };
  // The value of attribute `name` inside one tag, quoted with " or '.
  auto attribute = [&](std::string_view tag, std::string_view name) -> std::optional<std::string> {
    const std::string low = lower(tag);
    // A match that is not followed by optional spaces, "=" and a quote is skipped: in
    // http-equiv="content-security-policy" the word "content" is followed by "-", so the search
    // goes on to the real content attribute. Unquoted values are never read.
    for (auto at = low.find(name); at != std::string::npos; at = low.find(name, at + 1)) {
      std::size_t p = at + name.size();
      while (p < tag.size() && tag[p] == ' ') ++p;
      if (p >= tag.size() || tag[p] != '=') continue;
      ++p;
      while (p < tag.size() && tag[p] == ' ') ++p;
      if (p >= tag.size() || (tag[p] != '"' && tag[p] != '\'')) continue;
      const auto end = tag.find(tag[p], p + 1);
      // An unclosed quote ends the search for this attribute.
      if (end == std::string_view::npos) return std::nullopt;
      return std::string(tag.substr(p + 1, end - p - 1));
    }
    return std::nullopt;
  };
  const std::string low = lower(html);
  // Tags are found case-insensitively; a "<meta" with no closing ">" ends the scan.
  for (auto at = low.find("<meta"); at != std::string::npos; at = low.find("<meta", at + 1)) {
    const auto end = html.find('>', at);
    if (end == std::string_view::npos) break;
    const std::string_view tag = html.substr(at, end - at);
    const auto equiv = attribute(tag, "http-equiv");
    if (equiv && lower(*equiv) == "content-security-policy") return attribute(tag, "content").value_or("");
  }
  return {};
}

// ---- Impl ----

void Impl::init_context() {
  // Cookies, storage and cache live under the data folder's "webview" folder; the context keeps
  // its own reference to the manager, so ours is dropped.
  auto webview_dir = options.data_folder / "webview";
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", (webview_dir / "data").c_str(), "base-cache-directory", (webview_dir / "cache").c_str(),
      nullptr);
  context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  // `this` is passed without a destroy function, so this Impl must outlive the context that calls
  // back into it.
  webkit_web_context_register_uri_scheme(
      context, kScheme,
      [](WebKitURISchemeRequest* request, gpointer self) { static_cast<Impl*>(self)->handle_scheme_request(request); },
      this, nullptr);
  // Marking the scheme secure and CORS-enabled lets its pages use secure-context features and
  // fetch from their own origin.
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
  if (options.automation) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), this);
  }

  // Each HTML page's own policy is also sent as a header, with framing refused. A page
  // without one (the boot page, which bundles are written into) gets only the framing
  // rule: the bundle's own policy then applies, and nothing here can block its script.
  for (const Resource& r : options.resources) {
    // Pages are keyed by resource name; a page whose meta policy is "default-src 'self'" gets
    // "default-src 'self'; frame-ancestors 'none'", one without gets "frame-ancestors 'none'"
    // alone.
    if (!std::string_view(r.mime).starts_with("text/html")) continue;
    std::string policy = meta_content_policy(
        std::string_view(reinterpret_cast<const char*>(r.data.data()), r.data.size()));
    policy += policy.empty() ? "frame-ancestors 'none'" : "; frame-ancestors 'none'";
    policies[std::string(r.name)] = std::move(policy);
  }

  settings = webkit_settings_new();
  // Developer tools and console output follow only whether the environment variables exist; any
  // value, even an empty one, turns them on.
  g_object_set(settings, "javascript-can-access-clipboard", TRUE, "enable-fullscreen", TRUE,
               "media-playback-requires-user-gesture", FALSE, "javascript-can-open-windows-automatically", FALSE,
               "enable-back-forward-navigation-gestures", FALSE, "enable-developer-extras",
               g_getenv("TULIMA_DEVTOOLS") != nullptr, "enable-write-console-messages-to-stdout",
               g_getenv("TULIMA_CONSOLE") != nullptr, nullptr);
}

Status Impl::build_window(const WindowSpec& spec) {
  // Once the loop is ending no window is built; an empty label is refused along with a duplicate.
  if (ending) return Error{"Tulima sedang ditutup"};
  if (spec.label.empty() || find(spec.label)) return Error{"Jendela " + spec.label + " sudah ada"};
  auto w = std::make_unique<Window>();
  w->label = spec.label;
  // Each window gets its own key, which the bridge sends with every command and which reaches no
  // other window.
  w->key = random_key();

  // Label and key enter the script as JSON string literals, so quotes or backslashes in them
  // cannot break out of the script.
  std::string script = replace_all(std::string(kBridgeScript), "@LABEL@", js_string(spec.label));
  script = replace_all(std::move(script), "@KEY@", js_string(w->key));
  const char* allow[] = {"tulima://app/*", nullptr};
  // Injected at document start into the top frame only and only for URLs under the allowed
  // pattern, so a foreign page never receives the key.
  WebKitUserScript* user_script = webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                         WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  webkit_user_content_manager_add_script(content, user_script);
  webkit_user_script_unref(user_script);

  w->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings,
                                         "user-content-manager", content, "is-controlled-by-automation",
                                         gboolean(options.automation), nullptr));
  // The view holds its own reference to the content manager.
  g_object_unref(content);
  if (!w->view) return Error{"Tampilan web tidak bisa dibuat"};

  w->window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(w->window, spec.title.c_str());
  gtk_window_set_icon_name(w->window, options.icon_name.c_str());
  gtk_window_set_default_size(w->window, spec.width, spec.height);
  GdkGeometry hints{};
  hints.min_width = spec.min_width;
  hints.min_height = spec.min_height;
  gtk_window_set_geometry_hints(w->window, nullptr, &hints, GDK_HINT_MIN_SIZE);
  // The position is applied before the window is shown so it first appears there.
  if (spec.position) gtk_window_move(w->window, int(spec.position->first), int(spec.position->second));
  if (spec.frameless) gtk_window_set_decorated(w->window, FALSE);
  if (spec.always_on_top) gtk_window_set_keep_above(w->window, TRUE);
  if (spec.maximized) gtk_window_maximize(w->window);
  gtk_container_add(GTK_CONTAINER(w->window), GTK_WIDGET(w->view));
  gtk_widget_show(GTK_WIDGET(w->view));

  // The reference lives as long as the window; it is freed with the last signal.
  auto* ref = new WindowRef{this, w.get()};
  // The reference is freed when the "destroy" connection is dropped; the other handlers share it
  // without owning it.
  auto free_ref = [](gpointer p, GClosure*) { delete static_cast<WindowRef*>(p); };
  g_signal_connect_data(w->window, "destroy", G_CALLBACK(on_destroy), ref, free_ref, GConnectFlags(0));
  g_signal_connect(w->window, "delete-event", G_CALLBACK(on_delete), ref);
  g_signal_connect(w->window, "configure-event", G_CALLBACK(on_configure), ref);
  g_signal_connect(w->window, "focus-in-event", G_CALLBACK(on_focus_change), ref);
  g_signal_connect(w->window, "focus-out-event", G_CALLBACK(on_focus_change), ref);
  g_signal_connect(w->view, "close", G_CALLBACK(on_view_close), ref);
  g_signal_connect(w->view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(w->view, "create", G_CALLBACK(on_create), nullptr);
  g_signal_connect(w->view, "permission-request", G_CALLBACK(on_permission_request), nullptr);
  g_signal_connect(w->view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), nullptr);
  if (options.on_page_ready && spec.label == "main")
    g_signal_connect(w->view, "load-changed", G_CALLBACK(on_load_changed), this);

  // The page loads from our own scheme, and the record enters the map before the window is shown,
  // so events from showing it can find the label.
  webkit_web_view_load_uri(w->view, (std::string(kOrigin) + "/" + spec.page).c_str());
  Window* raw = w.get();
  windows.emplace(spec.label, std::move(w));
  if (spec.visible) gtk_widget_show(GTK_WIDGET(raw->window));
  return Status::Ok();
}

void Impl::destroy_window(Window& w) {
  // Any delete-event that still arrives is let through by on_delete instead of asking the page
  // again.
  w.close_allowed = true;
  gtk_widget_destroy(GTK_WIDGET(w.window));  // "destroy" removes it from the map
}

void Impl::close_unresponsive(Window& w) {
  // The answer is dropped first, so tearing the question down never calls it; clearing the pointer
  // makes a late response fail the check in on_unresponsive_response.
  w.unresponsive_answer = nullptr;
  if (GtkWidget* dialog = std::exchange(w.unresponsive, nullptr)) gtk_widget_destroy(dialog);
}

void Impl::window_destroyed(const std::string& label) {
  // The shared_ptr captured by the posted task keeps the record alive until that task has run and
  // been dropped; the Destroyed event is sent whether or not the label was in the map.
  auto node = windows.extract(label);
  // Freed on the next turn of the loop: the window's own dispose may still emit a signal.
  if (node) post_main([gone = std::shared_ptr<Window>(std::move(node.mapped()))] {});
  send({WindowEventKind::Destroyed, label});
}

namespace {

struct CloseAsk {
  Impl* impl;
  std::string label;
};

void on_close_answer(GObject* view, GAsyncResult* res, gpointer data) {
  // The ask is freed on every path by the unique_ptr.
  std::unique_ptr<CloseAsk> ask(static_cast<CloseAsk*>(data));
  GError* error = nullptr;
  JSCValue* v = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), res, &error);
  WindowEvent e{WindowEventKind::CloseAnswered, ask->label};
  // `heard` is true only when `_deliver` reported at least one listener; an error, a page without
  // the bridge (which answers 0) or a non-number counts as not heard.
  e.heard = v && jsc_value_is_number(v) && jsc_value_to_int32(v) > 0;
  if (v) g_object_unref(v);
  if (error) g_error_free(error);
  // A window closed meanwhile gets no answer event.
  if (ask->impl->find(ask->label)) ask->impl->send(e);
}

}  // namespace

// ---- GtkPlatform ----

GtkPlatform::GtkPlatform(GtkOptions options) : impl_(std::make_unique<Impl>(*this, std::move(options))) {
  // Must come first: `on_main_thread`, `call_main` and `post_main` depend on knowing the main
  // thread.
  mark_main_thread();
  impl_->init_context();
  // The session ending, Ctrl+C, a hang-up: the same ordered quit as the tray's "Keluar".
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    // GLib runs these handlers on the main loop, not inside the signal, and G_SOURCE_CONTINUE
    // keeps each one for later signals; the ids are kept so the destructor can remove them.
    impl_->signal_sources.push_back(g_unix_signal_add(
        sig,
        [](gpointer p) -> gboolean {
          static_cast<Impl*>(p)->send({WindowEventKind::QuitRequested, ""});
          return G_SOURCE_CONTINUE;
        },
        impl_.get()));
  }
}

// Order matters: signal sources go first, the handler is cleared so destroy events reach no core,
// waiting dialog tasks are answered, then windows and finally the shared settings and context are
// released.
GtkPlatform::~GtkPlatform() {
  for (unsigned id : impl_->signal_sources) g_source_remove(id);
  impl_->handler = nullptr;  // the core may be gone already; these windows end with the process
  impl_->cancel_dialogs();
  auto& windows = impl_->windows;
  while (!windows.empty()) impl_->destroy_window(*windows.begin()->second);
  if (impl_->settings) g_object_unref(impl_->settings);
  if (impl_->context) g_object_unref(impl_->context);
}

std::vector<std::string> GtkPlatform::window_labels() {
  // Every query below runs on the main loop and waits for its result, so it may be called from any
  // thread.
  return call_main([this] {
    std::vector<std::string> out;
    for (auto& [label, _] : impl_->windows) out.push_back(label);
    return out;
  });
}

bool GtkPlatform::has_window(const std::string& label) {
  return call_main([&] { return impl_->find(label) != nullptr; });
}

Status GtkPlatform::create_window(const WindowSpec& spec) {
  return call_main([&] { return impl_->build_window(spec); });
}

std::optional<std::pair<int, int>> GtkPlatform::outer_position(const std::string& label) {
  return call_main([&]() -> std::optional<std::pair<int, int>> {
    Window* w = impl_->find(label);
    if (!w) return std::nullopt;
    int x = 0, y = 0;
    gtk_window_get_position(w->window, &x, &y);
    int s = gtk_widget_get_scale_factor(GTK_WIDGET(w->window));
    // GTK reports the position in logical units; multiplying by the integer scale gives device
    // pixels, so (100, 50) at scale 2 is (200, 100).
    return std::pair{x * s, y * s};
  });
}

std::optional<double> GtkPlatform::scale_factor(const std::string& label) {
  return call_main([&]() -> std::optional<double> {
    Window* w = impl_->find(label);
    if (!w) return std::nullopt;
    return double(gtk_widget_get_scale_factor(GTK_WIDGET(w->window)));
  });
}

bool GtkPlatform::is_focused(const std::string& label) {
  return call_main([&] {
    Window* w = impl_->find(label);
    return w && gtk_window_is_active(w->window);
  });
}

bool GtkPlatform::is_visible(const std::string& label) {
  return call_main([&] {
    Window* w = impl_->find(label);
    return w && gtk_widget_get_visible(GTK_WIDGET(w->window));
  });
}

namespace {

// Runs f with the window of `label` on the main loop; nothing when it has gone.
template <class F>
void with_window(Impl& impl, const std::string& label, F&& f) {
  // `f` is captured by reference, which relies on `call_main` waiting for the call to finish.
  call_main([&] {
    if (Window* w = impl.find(label)) f(*w);
  });
}

}  // namespace

void GtkPlatform::unminimize(const std::string& label) {
  with_window(*impl_, label, [](Window& w) { gtk_window_deiconify(w.window); });
}

void GtkPlatform::show(const std::string& label) {
  with_window(*impl_, label, [](Window& w) { gtk_widget_show(GTK_WIDGET(w.window)); });
}

void GtkPlatform::focus(const std::string& label) {
  with_window(*impl_, label, [](Window& w) { gtk_window_present(w.window); });
}

void GtkPlatform::hide(const std::string& label) {
  with_window(*impl_, label, [](Window& w) { gtk_widget_hide(GTK_WIDGET(w.window)); });
}

void GtkPlatform::set_title(const std::string& label, const std::string& text) {
  with_window(*impl_, label, [&](Window& w) { gtk_window_set_title(w.window, text.c_str()); });
}

void GtkPlatform::set_always_on_top(const std::string& label, bool on) {
  with_window(*impl_, label, [&](Window& w) { gtk_window_set_keep_above(w.window, on); });
}

void GtkPlatform::set_position(const std::string& label, int x, int y) {
  with_window(*impl_, label, [&](Window& w) { gtk_window_move(w.window, x, y); });
}

void GtkPlatform::set_size(const std::string& label, int width, int height) {
  with_window(*impl_, label, [&](Window& w) { gtk_window_resize(w.window, width, height); });
}

namespace {

// A drag the window manager runs from where the pointer is now.
template <class Begin>
void drag_from_pointer(GtkWindow* window, Begin begin) {
  // The pointer position is read in root-window coordinates, as the window manager's move and
  // resize drags take; button 1 is passed as the button pressed.
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
  int x = 0, y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  begin(x, y, gtk_get_current_event_time());
}

GdkWindowEdge gdk_edge(WindowEdge e) {
  switch (e) {
    case WindowEdge::North: return GDK_WINDOW_EDGE_NORTH;
    case WindowEdge::South: return GDK_WINDOW_EDGE_SOUTH;
    case WindowEdge::East: return GDK_WINDOW_EDGE_EAST;
    case WindowEdge::West: return GDK_WINDOW_EDGE_WEST;
    case WindowEdge::NorthEast: return GDK_WINDOW_EDGE_NORTH_EAST;
    case WindowEdge::NorthWest: return GDK_WINDOW_EDGE_NORTH_WEST;
    case WindowEdge::SouthEast: return GDK_WINDOW_EDGE_SOUTH_EAST;
    case WindowEdge::SouthWest: return GDK_WINDOW_EDGE_SOUTH_WEST;
  }
  // Reached only for a value outside the listed edges.
  return GDK_WINDOW_EDGE_SOUTH_EAST;
}

}  // namespace

void GtkPlatform::start_dragging(const std::string& label) {
  with_window(*impl_, label, [&](Window& w) {
    drag_from_pointer(w.window, [&](int x, int y, guint32 t) { gtk_window_begin_move_drag(w.window, 1, x, y, t); });
  });
}

void GtkPlatform::start_resize_dragging(const std::string& label, WindowEdge edge) {
  with_window(*impl_, label, [&](Window& w) {
    drag_from_pointer(w.window, [&](int x, int y, guint32 t) {
      gtk_window_begin_resize_drag(w.window, gdk_edge(edge), 1, x, y, t);
    });
  });
}

void GtkPlatform::close_window(const std::string& label) {
  // After this turn of the loop, so the answer to the command that asked goes out first.
  post_main([impl = impl_.get(), label] {
    if (Window* w = impl->find(label)) impl->destroy_window(*w);
  });
}

void GtkPlatform::ask_page_to_close(const std::string& label) {
  with_window(*impl_, label, [&](Window& w) {
    // The script answers with the number of listeners `_deliver` reached, or 0 when the page has
    // no bridge; on_close_answer turns that into a CloseAnswered event.
    static const char* script = "globalThis.__TULIMA_IPC__ ? __TULIMA_IPC__._deliver('close-requested', null) : 0";
    webkit_web_view_evaluate_javascript(w.view, script, -1, nullptr, nullptr, nullptr, on_close_answer,
                                        new CloseAsk{impl_.get(), label});
  });
}

void GtkPlatform::ask_unresponsive(const std::string& label, std::function<void(bool close)> answer) {
  with_window(*impl_, label, [&](Window& w) {
    // While ending no question is shown and the answer is dropped uncalled.
    if (impl_->ending) return;
    // A window has at most one question; an earlier one is torn down before the new one is built.
    impl_->close_unresponsive(w);
    GtkWidget* dialog = gtk_message_dialog_new(w.window, GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_WARNING,
                                               GTK_BUTTONS_NONE, "Jendela tidak menanggapi");
    gtk_message_dialog_format_secondary_text(
        GTK_MESSAGE_DIALOG(dialog),
        "Halaman di jendela ini sedang sibuk. Tunggu sampai selesai, atau tutup paksa: perubahan yang belum "
        "tersimpan di jendela ini akan hilang.");
    gtk_window_set_title(GTK_WINDOW(dialog), "Jendela tidak menanggapi");
    gtk_dialog_add_buttons(GTK_DIALOG(dialog), "_Tunggu", kWait, "Tutup _paksa", kCloseAnyway, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), kWait);
    w.unresponsive = dialog;
    w.unresponsive_answer = std::move(answer);
    // Each dialog gets its own reference, freed when its response handler goes with the dialog.
    auto* ref = new WindowRef{impl_.get(), &w};
    g_signal_connect_data(dialog, "response", G_CALLBACK(on_unresponsive_response), ref,
                          [](gpointer p, GClosure*) { delete static_cast<WindowRef*>(p); }, GConnectFlags(0));
    gtk_widget_show(dialog);
  });
}

void GtkPlatform::dismiss_unresponsive(const std::string& label) {
  with_window(*impl_, label, [&](Window& w) { impl_->close_unresponsive(w); });
}

void GtkPlatform::force_close(const std::string& label) {
  with_window(*impl_, label, [&](Window& w) {
    // A script that never returns would keep its web process busy for ever.
    webkit_web_view_terminate_web_process(w.view);
    impl_->destroy_window(w);
  });
}

void GtkPlatform::set_event_handler(std::function<void(const WindowEvent&)> handler) {
  // Set on the main loop, where `send` reads it.
  call_main([&] { impl_->handler = std::move(handler); });
}

void GtkPlatform::run_on_loop(std::function<void()> f) { post_main(std::move(f)); }

void GtkPlatform::run_after(std::chrono::milliseconds delay, std::function<void()> f) {
  // The delay is cut to whole milliseconds as a guint; the function is run once and then freed by
  // Once.
  g_timeout_add_full(G_PRIORITY_DEFAULT, guint(delay.count()), Once::run, new std::function<void()>(std::move(f)),
                     Once::free);
}

void GtkPlatform::end_loop() {
  call_main([&] {
    // Only the first call does anything; `ending` then makes window building and file dialogs
    // refuse.
    if (impl_->ending) return;
    impl_->ending = true;
    impl_->cancel_dialogs();
    // Open questions are torn down with their answers uncalled before the loop stops.
    for (auto& [_, w] : impl_->windows) impl_->close_unresponsive(*w);
    gtk_main_quit();
  });
}

void GtkPlatform::run() { gtk_main(); }

bool GtkPlatform::open_url(const std::string& url) {
  return call_main([&] { return open_external_url(url); });
}

void GtkPlatform::emit(const std::string& label, const std::string& event, const nlohmann::json& payload) {
  // The script is built on the caller's thread; the payload is written as compact JSON with
  // non-ASCII escaped, and a page without the bridge evaluates the expression to false and nothing
  // more.
  std::string script = "globalThis.__TULIMA_IPC__ && __TULIMA_IPC__._deliver(" + js_string(event) + "," +
                       payload.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace) + ")";
  post_main([impl = impl_.get(), label, script = std::move(script)] {
    for (auto& [l, w] : impl->windows) {
      // An empty label sends the event to every window.
      if (!label.empty() && l != label) continue;
      // A view not showing our origin is skipped, so events never reach a foreign page; results of
      // the scripts are not read.
      if (!is_our_uri(webkit_web_view_get_uri(w->view))) continue;
      webkit_web_view_evaluate_javascript(w->view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
  });
}

std::optional<std::filesystem::path> GtkPlatform::documents_folder() {
  const char* dir = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
  // GLib may report no documents folder, or an empty path; both give no folder.
  if (!dir || !*dir) return std::nullopt;
  return std::filesystem::path(dir);
}

// Worker threads only: each blocks for as long as its transfer or installer runs.
Result<HttpReply> GtkPlatform::http_get(const HttpRequest& req) { return https_get(req, impl_->options.ca_file); }

DeviceSources GtkPlatform::device_sources() { return linux_device_sources(); }

Status GtkPlatform::install_package(const std::filesystem::path& file) { return install_deb(file); }

// Does nothing when no restart callback was given.
void GtkPlatform::restart_after_quit() {
  if (impl_->options.on_restart) impl_->options.on_restart();
}

}  // namespace tulima::gtk
