// The baseline for the start-up benchmark: a bare GTK window with a WebKitGTK view
// loading a small page. Prints the wall-clock time at which the load finished and exits.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>

namespace {

void on_load(WebKitWebView*, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  auto now = std::chrono::system_clock::now().time_since_epoch();
  std::printf("load-ns %lld\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
  std::fflush(stdout);
  gtk_main_quit();
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 820);
  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load), nullptr);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view),
                            "<!doctype html><title>Tulima</title><p>Membuka Tulima…</p>", nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
