// A stand-in notification service for end-to-end runs: owns org.freedesktop.Notifications
// on the session bus and prints every notification as one JSON line {"title","body","app"}
// on standard output, so a test can see what the shell sent. Prints "ready" once it owns
// the name.
#include <gio/gio.h>

#include <cstdio>
#include <string>

namespace {

const char* kXml = R"(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
  </interface>
</node>)";

guint32 next_id = 1;

// A JSON string of UTF-8 text (bytes past ASCII pass through).
std::string quoted(const char* s) {
  std::string out = "\"";
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; ++p) {
    if (*p == '"' || *p == '\\') {
      out += '\\';
      out += char(*p);
    } else if (*p < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", *p);
      out += buf;
    } else {
      out += char(*p);
    }
  }
  return out + "\"";
}

void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant* params,
             GDBusMethodInvocation* inv, gpointer) {
  const std::string m = method;
  if (m == "Notify") {
    const gchar *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
    g_variant_get_child(params, 0, "&s", &app);
    g_variant_get_child(params, 2, "&s", &icon);
    g_variant_get_child(params, 3, "&s", &summary);
    g_variant_get_child(params, 4, "&s", &body);
    std::printf("{\"title\":%s,\"body\":%s,\"app\":%s,\"icon\":%s}\n", quoted(summary).c_str(), quoted(body).c_str(),
                quoted(app).c_str(), quoted(icon).c_str());
    std::fflush(stdout);
    g_dbus_method_invocation_return_value(inv, g_variant_new("(u)", next_id++));
  } else if (m == "GetCapabilities") {
    const gchar* caps[] = {"body", nullptr};
    g_dbus_method_invocation_return_value(inv, g_variant_new("(^as)", caps));
  } else if (m == "GetServerInformation") {
    g_dbus_method_invocation_return_value(inv, g_variant_new("(ssss)", "stub", "tulima-tests", "1", "1.2"));
  } else {
    g_dbus_method_invocation_return_value(inv, nullptr);
  }
}

}  // namespace

int main() {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    std::fprintf(stderr, "notify_stub: no session bus: %s\n", error->message);
    return 1;
  }
  GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kXml, nullptr);
  static const GDBusInterfaceVTable vtable = {on_call, nullptr, nullptr, {}};
  g_dbus_connection_register_object(bus, "/org/freedesktop/Notifications", info->interfaces[0], &vtable, nullptr,
                                    nullptr, nullptr);
  g_bus_own_name_on_connection(
      bus, "org.freedesktop.Notifications", G_BUS_NAME_OWNER_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, gpointer) {
        std::printf("ready\n");
        std::fflush(stdout);
      },
      [](GDBusConnection*, const gchar*, gpointer) { std::exit(2); }, nullptr, nullptr);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_main_loop_run(loop);
  return 0;
}
