// System notifications through the freedesktop notification service (libnotify), and the
// urgent hint that makes the taskbar entry ask for attention.
#include <gtk/gtk.h>
#include <libnotify/notify.h>

#include <mutex>

#include "platform/gtk/gtk_platform.hpp"
#include "platform/gtk/impl.hpp"
#include "platform/gtk/main_thread.hpp"

namespace tulima::gtk {

namespace {

std::mutex notify_mu;  // libnotify's own state is not guarded; one notification at a time

}  // namespace

bool GtkPlatform::notify(const std::string& title, const std::string& body) {
  std::lock_guard<std::mutex> lock(notify_mu);
  if (!notify_is_initted() && !notify_init(impl_->options.app_name.c_str())) return false;
  NotifyNotification* n = notify_notification_new(title.c_str(), body.c_str(), impl_->options.icon_name.c_str());
  // The desktop entry gives the notification the program's name and icon.
  notify_notification_set_hint(n, "desktop-entry", g_variant_new_string(impl_->options.icon_name.c_str()));
  notify_notification_set_urgency(n, NOTIFY_URGENCY_CRITICAL);
  GError* error = nullptr;
  const bool ok = notify_notification_show(n, &error);
  if (error) g_error_free(error);
  g_object_unref(n);
  return ok;
}

void GtkPlatform::request_attention(const std::string& label) {
  call_main([&] {
    if (Window* w = impl_->find(label)) gtk_window_set_urgency_hint(w->window, TRUE);
  });
}

}  // namespace tulima::gtk
