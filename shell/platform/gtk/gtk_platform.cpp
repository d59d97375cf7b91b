#include "platform/gtk/gtk_platform.hpp"

#include <cstdio>
#include <cstring>
#include <random>

#include "platform/gtk/bridge_script.hpp"
#include "platform/gtk/impl.hpp"
#include "platform/gtk/main_thread.hpp"

namespace tulima::gtk {

namespace {

using Impl = GtkPlatform::Impl;

struct WindowRef {
  Impl* impl;
  Window* window;
};

std::string random_key() {
  std::random_device rd;
  static const char* hex = "0123456789abcdef";
  std::string key;
  for (int i = 0; i < 32; ++i) key += hex[rd() & 15];
  return key;
}

std::string replace_all(std::string text, std::string_view what, const std::string& with) {
  for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + with.size()))
    text.replace(pos, what.size(), with);
  return text;
}

std::string js_string(const std::string& s) {
  return nlohmann::json(s).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

bool is_inline_frame_uri(const char* uri) {
  return std::strcmp(uri, "about:blank") == 0 || std::strcmp(uri, "about:srcdoc") == 0;
}

// ---- view signals ----

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;  // WebKit's default
  auto* nav = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(nav));
  if (!uri) uri = "";
  // Our origin, and the empty documents of inline frames (they get no bridge: the
  // script is injected into the top frame of our origin only).
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && (is_our_uri(uri) || is_inline_frame_uri(uri))) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  // Everything else leaves our origin or opens a window: refused. A link the user
  // clicked goes to the desktop's browser or mail program instead.
  if (webkit_navigation_action_get_navigation_type(nav) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED &&
      webkit_navigation_action_is_user_gesture(nav))
    open_external_url(uri);
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request, gpointer) {
  if (WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request) && is_our_uri(webkit_web_view_get_uri(view)))
    webkit_permission_request_allow(request);
  else
    webkit_permission_request_deny(request);
  return TRUE;
}

// WebDriver ends a session by closing the view; the window goes with it.
void on_view_close(WebKitWebView*, gpointer data) {
  auto* ref = static_cast<WindowRef*>(data);
  ref->window->close_allowed = true;
  gtk_widget_destroy(GTK_WIDGET(ref->window->window));
}

void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer) {
  std::fprintf(stderr, "tulima: web process of %s ended (%d)\n", webkit_web_view_get_uri(view), int(reason));
}

// ---- window signals ----

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* ref = static_cast<WindowRef*>(data);
  if (ref->window->close_allowed) return FALSE;
  ref->impl->request_close(*ref->window);
  return TRUE;
}

void on_destroy(GtkWidget*, gpointer data) {
  auto* ref = static_cast<WindowRef*>(data);
  // The view may outlive its window (WebKit or a WebDriver session can hold it): nothing
  // of it may call back into the window record freed below.
  g_signal_handlers_disconnect_by_data(ref->window->view, ref);
  std::string label = ref->window->label;
  ref->impl->window_destroyed(label);  // frees the window record
}

gboolean on_configure(GtkWidget*, GdkEventConfigure* ev, gpointer data) {
  auto* ref = static_cast<WindowRef*>(data);
  if (ref->impl->options.on_window_event) {
    WindowEvent e{WindowEventKind::Moved, ref->window->label, ev->x, ev->y, ev->width, ev->height};
    ref->impl->options.on_window_event(e);
    e.kind = WindowEventKind::Resized;
    ref->impl->options.on_window_event(e);
  }
  return FALSE;
}

gboolean on_focus_change(GtkWidget*, GdkEventFocus* ev, gpointer data) {
  auto* ref = static_cast<WindowRef*>(data);
  if (ref->impl->options.on_window_event) {
    WindowEvent e{WindowEventKind::Focused, ref->window->label};
    e.focused = ev->in != 0;
    ref->impl->options.on_window_event(e);
  }
  return FALSE;
}

// ---- automation ----

WebKitWebView* on_automation_create_web_view(WebKitAutomationSession*, gpointer data) {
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
  unsigned major = 0, minor = 0, micro = 0;
  std::sscanf(impl->options.app_version.c_str(), "%u.%u.%u", &major, &minor, &micro);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, impl->options.app_name.c_str());
  webkit_application_info_set_version(info, guint64(major), guint64(minor), guint64(micro));
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_web_view), impl);
}

// ---- first paint (benchmark) ----

void on_paint_probe_done(GObject* view, GAsyncResult* res, gpointer data) {
  auto* impl = static_cast<Impl*>(data);
  if (JSCValue* v = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), res, nullptr)) g_object_unref(v);
  if (impl->options.on_first_paint) {
    auto f = std::move(impl->options.on_first_paint);
    impl->options.on_first_paint = nullptr;
    f();
  }
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto* impl = static_cast<Impl*>(data);
  if (event != WEBKIT_LOAD_FINISHED || !impl->options.on_first_paint) return;
  const char* uri = webkit_web_view_get_uri(view);
  if (uri && g_str_has_suffix(uri, "/boot.html")) return;  // the boot page hands over at once
  static const char* probe = "new Promise(r => requestAnimationFrame(() => requestAnimationFrame(() => r(1))))";
  webkit_web_view_evaluate_javascript(view, probe, -1, nullptr, nullptr, nullptr, on_paint_probe_done, impl);
}

}  // namespace

bool is_our_uri(const char* uri) {
  static const std::string prefix = std::string(kOrigin) + "/";
  return uri && std::strncmp(uri, prefix.c_str(), prefix.size()) == 0;
}

// ---- Impl ----

void Impl::init_context() {
  auto webview_dir = options.data_folder / "webview";
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", (webview_dir / "data").c_str(), "base-cache-directory", (webview_dir / "cache").c_str(),
      nullptr);
  context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  webkit_web_context_register_uri_scheme(
      context, kScheme,
      [](WebKitURISchemeRequest* request, gpointer self) { static_cast<Impl*>(self)->handle_scheme_request(request); },
      this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
  if (options.automation) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), this);
  }

  settings = webkit_settings_new();
  g_object_set(settings, "javascript-can-access-clipboard", TRUE, "enable-fullscreen", TRUE,
               "media-playback-requires-user-gesture", FALSE, "javascript-can-open-windows-automatically", FALSE,
               "enable-back-forward-navigation-gestures", FALSE, "enable-developer-extras",
               g_getenv("TULIMA_DEVTOOLS") != nullptr, "enable-write-console-messages-to-stdout",
               g_getenv("TULIMA_CONSOLE") != nullptr, nullptr);
}

Status Impl::build_window(const WindowSpec& spec) {
  if (spec.label.empty() || find(spec.label)) return Error{"Jendela " + spec.label + " sudah ada"};
  auto w = std::make_unique<Window>();
  w->label = spec.label;
  w->key = random_key();

  std::string script = replace_all(std::string(kBridgeScript), "@LABEL@", js_string(spec.label));
  script = replace_all(std::move(script), "@KEY@", js_string(w->key));
  const char* allow[] = {"tulima://app/*", nullptr};
  WebKitUserScript* user_script = webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                         WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  webkit_user_content_manager_add_script(content, user_script);
  webkit_user_script_unref(user_script);

  w->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings,
                                         "user-content-manager", content, "is-controlled-by-automation",
                                         gboolean(options.automation), nullptr));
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
  if (spec.position) gtk_window_move(w->window, int(spec.position->first), int(spec.position->second));
  gtk_container_add(GTK_CONTAINER(w->window), GTK_WIDGET(w->view));
  gtk_widget_show(GTK_WIDGET(w->view));

  // The reference lives as long as the window; it is freed with the last signal.
  auto* ref = new WindowRef{this, w.get()};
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
  if (options.on_first_paint && spec.label == "main")
    g_signal_connect(w->view, "load-changed", G_CALLBACK(on_load_changed), this);

  webkit_web_view_load_uri(w->view, (std::string(kOrigin) + "/" + spec.page).c_str());
  Window* raw = w.get();
  windows.emplace(spec.label, std::move(w));
  if (spec.visible) gtk_widget_show(GTK_WIDGET(raw->window));
  return Status::Ok();
}

namespace {

struct CloseAsk {
  Impl* impl;
  std::string label;
};

void on_close_answer(GObject* view, GAsyncResult* res, gpointer data) {
  std::unique_ptr<CloseAsk> ask(static_cast<CloseAsk*>(data));
  GError* error = nullptr;
  JSCValue* v = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), res, &error);
  bool heard = v && jsc_value_is_number(v) && jsc_value_to_int32(v) > 0;
  if (v) g_object_unref(v);
  if (error) g_error_free(error);
  Window* w = ask->impl->find(ask->label);
  if (!w) return;
  w->close_pending = false;
  // A page that does not listen (or cannot answer) closes at once.
  if (!heard) {
    w->close_allowed = true;
    gtk_widget_destroy(GTK_WIDGET(w->window));
  }
}

}  // namespace

void Impl::request_close(Window& w) {
  if (options.on_window_event) options.on_window_event({WindowEventKind::CloseRequested, w.label});
  if (w.close_pending) return;
  w.close_pending = true;
  static const char* script = "globalThis.__TULIMA_IPC__ ? __TULIMA_IPC__._deliver('close-requested', null) : 0";
  webkit_web_view_evaluate_javascript(w.view, script, -1, nullptr, nullptr, nullptr, on_close_answer,
                                      new CloseAsk{this, w.label});
}

void Impl::window_destroyed(const std::string& label) {
  auto node = windows.extract(label);
  // Freed on the next turn of the loop: the window's own dispose may still emit a signal.
  if (node) post_main([gone = std::shared_ptr<Window>(std::move(node.mapped()))] {});
  if (options.on_window_event) options.on_window_event({WindowEventKind::Destroyed, label});
  if (quit_when_empty && windows.empty()) gtk_main_quit();
}

// ---- GtkPlatform ----

GtkPlatform::GtkPlatform(GtkOptions options) : impl_(std::make_unique<Impl>(*this, std::move(options))) {
  mark_main_thread();
  impl_->init_context();
}

GtkPlatform::~GtkPlatform() {
  auto& windows = impl_->windows;
  while (!windows.empty()) {
    Window* w = windows.begin()->second.get();
    w->close_allowed = true;
    gtk_widget_destroy(GTK_WIDGET(w->window));  // "destroy" removes it from the map
  }
  if (impl_->settings) g_object_unref(impl_->settings);
  if (impl_->context) g_object_unref(impl_->context);
}

std::vector<std::string> GtkPlatform::window_labels() {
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

void GtkPlatform::unminimize(const std::string& label) {
  call_main([&] {
    if (Window* w = impl_->find(label)) gtk_window_deiconify(w->window);
  });
}

void GtkPlatform::show(const std::string& label) {
  call_main([&] {
    if (Window* w = impl_->find(label)) gtk_widget_show(GTK_WIDGET(w->window));
  });
}

void GtkPlatform::focus(const std::string& label) {
  call_main([&] {
    if (Window* w = impl_->find(label)) gtk_window_present(w->window);
  });
}

void GtkPlatform::hide(const std::string& label) {
  call_main([&] {
    if (Window* w = impl_->find(label)) gtk_widget_hide(GTK_WIDGET(w->window));
  });
}

void GtkPlatform::destroy(const std::string& label) {
  call_main([&] {
    if (Window* w = impl_->find(label)) {
      w->close_allowed = true;
      gtk_widget_destroy(GTK_WIDGET(w->window));
    }
  });
}

void GtkPlatform::quit_when_no_windows(bool on) {
  call_main([&] { impl_->quit_when_empty = on; });
}

void GtkPlatform::emit(const std::string& label, const std::string& event, const nlohmann::json& payload) {
  std::string script = "globalThis.__TULIMA_IPC__ && __TULIMA_IPC__._deliver(" + js_string(event) + "," +
                       payload.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace) + ")";
  post_main([impl = impl_.get(), label, script = std::move(script)] {
    for (auto& [l, w] : impl->windows) {
      if (!label.empty() && l != label) continue;
      if (!is_our_uri(webkit_web_view_get_uri(w->view))) continue;
      webkit_web_view_evaluate_javascript(w->view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
  });
}

std::optional<std::filesystem::path> GtkPlatform::documents_folder() {
  const char* dir = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
  if (!dir || !*dir) return std::nullopt;
  return std::filesystem::path(dir);
}

}  // namespace tulima::gtk
