// The tray icon through the StatusNotifier protocol (libayatana-appindicator, which falls back
// to an XEmbed tray icon by itself), the per-user XDG autostart entry, and the program's path.
#include "platform/gtk/gtk_platform.hpp"
#include "platform/gtk/impl.hpp"
#include "platform/gtk/main_thread.hpp"

#include <unistd.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

// Last: Xlib's macros (Bool, None) would break the headers above.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

namespace tulima::gtk {

namespace {

// The one tray of the process; touched on the main loop only.
struct Tray {
  // Null until create_tray succeeds; once set, later create_tray calls return true without
  // building a new menu or taking a new handler.
  AppIndicator* indicator = nullptr;
  // In menu order, separators included under an empty id; set_tray_labels searches this by id.
  std::vector<std::pair<std::string, GtkWidget*>> items;  // id → menu item
  std::function<void(const std::string&)> on_item;
  // Set by the connection-changed signal. tray_shown also accepts an XEmbed tray when this is
  // false.
  bool connected = false;  // a StatusNotifier host shows the icon
};
// A function-local static, built on first use and shared by every GtkPlatform of the process.
Tray& tray() {
  static Tray t;
  return t;
}

// The id is the copy stored on each non-separator item, so it lives as long as the widget.
void on_activate(GtkMenuItem* item, gpointer) {
  const char* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), "tulima-id"));
  if (id && tray().on_item) tray().on_item(id);
}

void on_connection(AppIndicator*, gboolean connected, gpointer) { tray().connected = connected; }

// An XEmbed tray on this screen (what the indicator falls back to without a StatusNotifier host).
bool xembed_tray_present() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display || !GDK_IS_X11_DISPLAY(display)) return false;
  GdkScreen* screen = gdk_display_get_default_screen(display);
  // One selection per screen: screen 0 gives _NET_SYSTEM_TRAY_S0.
  const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(gdk_x11_screen_get_screen_number(screen));
  GdkAtom atom = gdk_atom_intern(name.c_str(), FALSE);
  // GDK reports an owner only when the owning window belongs to this process, so Xlib is asked as
  // well.
  return gdk_selection_owner_get_for_display(display, atom) != nullptr ||
         XGetSelectionOwner(GDK_DISPLAY_XDISPLAY(display), gdk_x11_atom_to_xatom_for_display(display, atom)) != None;
}

}  // namespace

// Runs on the main loop through call_main and returns its result. The options' icon_name serves as
// both indicator id and icon name. An item with an empty id becomes a separator with no activate
// handler.
bool GtkPlatform::create_tray(const std::vector<TrayItem>& items, std::function<void(const std::string&)> on_item) {
  return call_main([&] {
    Tray& t = tray();
    if (t.indicator) return true;
    t.on_item = std::move(on_item);
    t.indicator = app_indicator_new(impl_->options.icon_name.c_str(), impl_->options.icon_name.c_str(),
                                    APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
    if (!t.indicator) return false;
    app_indicator_set_title(t.indicator, "Tulima");
    g_signal_connect(t.indicator, APP_INDICATOR_SIGNAL_CONNECTION_CHANGED, G_CALLBACK(on_connection), nullptr);
    GtkWidget* menu = gtk_menu_new();
    for (const auto& item : items) {
      GtkWidget* w = item.id.empty() ? gtk_separator_menu_item_new() : gtk_menu_item_new_with_label(item.label.c_str());
      if (!item.id.empty()) {
        g_object_set_data_full(G_OBJECT(w), "tulima-id", g_strdup(item.id.c_str()), g_free);
        g_signal_connect(w, "activate", G_CALLBACK(on_activate), nullptr);
      }
      gtk_menu_shell_append(GTK_MENU_SHELL(menu), w);
      t.items.emplace_back(item.id, w);
    }
    gtk_widget_show_all(menu);
    app_indicator_set_menu(t.indicator, GTK_MENU(menu));
    app_indicator_set_status(t.indicator, APP_INDICATOR_STATUS_ACTIVE);
    return true;
  });
}

// Only labels change: ids not in the menu are ignored, separators are skipped, and an id that
// appears twice is updated in every entry.
void GtkPlatform::set_tray_labels(const std::vector<TrayItem>& items) {
  call_main([&] {
    for (const auto& item : items)
      for (auto& [id, w] : tray().items)
        if (!id.empty() && id == item.id) gtk_menu_item_set_label(GTK_MENU_ITEM(w), item.label.c_str());
  });
}

bool GtkPlatform::tray_shown() {
  // True only after create_tray succeeded and while either a StatusNotifier host is connected or
  // some window owns the XEmbed tray selection.
  return call_main([] { return tray().indicator && (tray().connected || xembed_tray_present()); });
}

// g_get_user_config_dir follows XDG_CONFIG_HOME, and the entry is named after the options'
// icon_name.
std::optional<std::filesystem::path> GtkPlatform::autostart_entry() {
  const char* config = g_get_user_config_dir();
  if (!config || !*config) return std::nullopt;
  return std::filesystem::path(config) / "autostart" / (impl_->options.icon_name + ".desktop");
}

std::optional<std::filesystem::path> GtkPlatform::program_path() {
  char buf[PATH_MAX];
  // readlink returns the length without a NUL. A length that fills the whole buffer may be
  // truncated, so it is treated as unknown.
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf);
  if (n <= 0 || n >= static_cast<ssize_t>(sizeof buf)) return std::nullopt;
  return std::filesystem::path(std::string(buf, static_cast<std::size_t>(n)));
}

}  // namespace tulima::gtk

namespace tulima::gtk {

std::vector<MonitorArea> GtkPlatform::monitors() {
  return call_main([] {
    std::vector<MonitorArea> out;
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return out;
    GdkMonitor* primary = gdk_display_get_primary_monitor(display);
    const int n = gdk_display_get_n_monitors(display);
    for (int i = 0; i < n; ++i) {
      GdkMonitor* m = gdk_display_get_monitor(display, i);
      GdkRectangle r;
      gdk_monitor_get_geometry(m, &r);  // logical pixels
      // The GDK primary monitor is marked primary; with none reported, index 0 is. For two
      // monitors and no primary, only the first is marked.
      out.push_back({r.x, r.y, r.width, r.height, m == primary || (!primary && i == 0)});
    }
    return out;
  });
}

}  // namespace tulima::gtk
