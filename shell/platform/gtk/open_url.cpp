/*
 * Opens an http, https or mailto address with the desktop's default handler, logging a warning
 * when the launch fails.
 */
#include <string>

#include <gio/gio.h>

#include "platform/gtk/gtk_platform.hpp"

namespace tulima::gtk {

bool open_external_url(const std::string& url) {
  GUri* uri = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!uri) return false;
  const char* raw = g_uri_get_scheme(uri);
  std::string scheme = raw ? raw : "";
  g_uri_unref(uri);
  for (char& c : scheme) c = g_ascii_tolower(c);
  if (scheme != "http" && scheme != "https" && scheme != "mailto") return false;
  GError* error = nullptr;
  bool ok = g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error);
  if (error) {
    g_warning("tulima: cannot open %s: %s", url.c_str(), error->message);
    g_error_free(error);
  }
  return ok;
}

}  // namespace tulima::gtk
