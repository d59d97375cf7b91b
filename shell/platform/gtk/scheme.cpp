// The tulima:// scheme: the embedded page files, and the command bridge
// (POST tulima://app/ipc/…). The sender is the web view that made the request; a
// request from anywhere but the top frame of one of our windows on our origin is refused.
#include <atomic>
#include <cctype>
#include <cstring>
#include <memory>

#include <libsoup/soup.h>

#include "platform/gtk/impl.hpp"
#include "platform/gtk/main_thread.hpp"

namespace tulima::gtk {

namespace {

constexpr const char* kRefused = "Permintaan ditolak";
constexpr const char* kJson = "application/json";
constexpr const char* kBytes = "application/octet-stream";
constexpr const char* kText = "text/plain; charset=utf-8";

// Content-Type goes into the response headers: the type set on the response alone is
// not visible to the page's fetch.
void finish(WebKitURISchemeRequest* request, int status, const char* mime, GBytes* body) {
  gsize size = 0;
  g_bytes_get_data(body, &size);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, gint64(size));
  webkit_uri_scheme_response_set_status(response, guint(status), nullptr);
  webkit_uri_scheme_response_set_content_type(response, mime);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", mime);
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

void finish_copy(WebKitURISchemeRequest* request, int status, const char* mime, const void* data, size_t size) {
  GBytes* bytes = g_bytes_new(data, size);
  finish(request, status, mime, bytes);
  g_bytes_unref(bytes);
}

void finish_text(WebKitURISchemeRequest* request, int status, const std::string& text) {
  finish_copy(request, status, kText, text.data(), text.size());
}

void finish_response(WebKitURISchemeRequest* request, Response&& r) {
  switch (r.kind) {
    case Response::Kind::Value: {
      std::string json = r.value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
      finish_copy(request, 200, kJson, json.data(), json.size());
      break;
    }
    case Response::Kind::Bytes: {
      // The bytes move into GLib without a copy; a 5 MB file is handed over as it is.
      auto* owned = new Bytes(std::move(r.bytes));
      GBytes* bytes = g_bytes_new_with_free_func(owned->data(), owned->size(),
                                                 [](gpointer p) { delete static_cast<Bytes*>(p); }, owned);
      finish(request, 200, kBytes, bytes);
      g_bytes_unref(bytes);
      break;
    }
    case Response::Kind::Error:
      finish_text(request, 400, r.error);
      break;
  }
}

Bytes read_body(WebKitURISchemeRequest* request) {
  Bytes out;
  GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
  if (!stream) return out;  // an empty body arrives as no stream at all
  std::uint8_t chunk[65536];
  for (;;) {
    gssize n = g_input_stream_read(stream, chunk, sizeof chunk, nullptr, nullptr);
    if (n <= 0) break;
    out.insert(out.end(), chunk, chunk + n);
  }
  g_object_unref(stream);
  return out;
}

std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Window operations over the sender's own window.
using Impl = GtkPlatform::Impl;

Response window_op(Impl& impl, Window& w, const std::string& op, const Json& args) {
  GtkWidget* widget = GTK_WIDGET(w.window);
  if (op == "set_title") {
    gtk_window_set_title(w.window, args.value("text", std::string()).c_str());
  } else if (op == "close") {
    // The page already ran its close handling. The window goes after this answer is out.
    w.close_allowed = true;
    auto* label = new std::string(w.label);
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          auto* self = static_cast<std::pair<Impl*, std::string*>*>(data);
          if (Window* gone = self->first->find(*self->second)) gtk_widget_destroy(GTK_WIDGET(gone->window));
          return G_SOURCE_REMOVE;
        },
        new std::pair<Impl*, std::string*>(&impl, label),
        [](gpointer data) {
          auto* self = static_cast<std::pair<Impl*, std::string*>*>(data);
          delete self->second;
          delete self;
        });
  } else if (op == "hide") {
    gtk_widget_hide(widget);
  } else if (op == "show") {
    gtk_widget_show(widget);
    gtk_window_present(w.window);
  } else if (op == "set_always_on_top") {
    gtk_window_set_keep_above(w.window, args.value("on", false));
  } else if (op == "start_dragging" || op == "start_resize_dragging") {
    static const std::pair<const char*, GdkWindowEdge> edges[] = {
        {"north", GDK_WINDOW_EDGE_NORTH},         {"south", GDK_WINDOW_EDGE_SOUTH},
        {"east", GDK_WINDOW_EDGE_EAST},           {"west", GDK_WINDOW_EDGE_WEST},
        {"northeast", GDK_WINDOW_EDGE_NORTH_EAST}, {"northwest", GDK_WINDOW_EDGE_NORTH_WEST},
        {"southeast", GDK_WINDOW_EDGE_SOUTH_EAST}, {"southwest", GDK_WINDOW_EDGE_SOUTH_WEST}};
    GdkDisplay* display = gtk_widget_get_display(widget);
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    int x = 0, y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    guint32 time = gtk_get_current_event_time();
    if (op == "start_dragging") {
      gtk_window_begin_move_drag(w.window, 1, x, y, time);
    } else {
      std::string edge = lower(args.value("edge", std::string()));
      const GdkWindowEdge* found = nullptr;
      for (auto& [name, e] : edges)
        if (edge == name) found = &e;
      if (!found) return Response::fail("Arah tidak dikenal: " + edge);
      gtk_window_begin_resize_drag(w.window, *found, 1, x, y, time);
    }
  } else {
    return Response::fail("Perintah jendela tidak dikenal: " + op);
  }
  return Response::of(nullptr);
}

}  // namespace

void GtkPlatform::Impl::handle_scheme_request(WebKitURISchemeRequest* request) {
  GUri* uri = g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_ENCODED, nullptr);
  if (!uri || g_strcmp0(g_uri_get_host(uri), "app") != 0) {
    if (uri) g_uri_unref(uri);
    finish_text(request, 404, "Tidak ditemukan");
    return;
  }
  std::string path = g_uri_get_path(uri);
  g_uri_unref(uri);

  static const std::string ipc = "/ipc/";
  if (path.rfind(ipc, 0) != 0) {
    std::string name = path.empty() ? "" : path.substr(1);
    for (const Resource& r : options.resources)
      if (r.name == name) {
        // Served straight from the binary: the bytes are static.
        GBytes* bytes = g_bytes_new_static(r.data.data(), r.data.size());
        finish(request, 200, std::string(r.mime).c_str(), bytes);
        g_bytes_unref(bytes);
        return;
      }
    finish_text(request, 404, "Tidak ditemukan");
    return;
  }

  // ---- the bridge: who is asking ----
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  Window* w = view ? find_view(view) : nullptr;
  SoupMessageHeaders* in = webkit_uri_scheme_request_get_http_headers(request);
  const char* origin = in ? soup_message_headers_get_one(in, "Origin") : nullptr;
  const char* key = in ? soup_message_headers_get_one(in, "x-tulima-key") : nullptr;
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  if (!w || !is_our_uri(webkit_web_view_get_uri(view)) || (origin && std::strcmp(origin, kOrigin) != 0) || !key ||
      w->key != key || g_strcmp0(method, "POST") != 0) {
    finish_text(request, 403, kRefused);
    return;
  }

  Request req;
  req.label = w->label;
  if (in) {
    SoupMessageHeadersIter it;
    soup_message_headers_iter_init(&it, in);
    const char *name, *value;
    while (soup_message_headers_iter_next(&it, &name, &value)) {
      std::string n = lower(name);
      if (n != "x-tulima-key") req.headers[n] = value;
    }
  }
  Bytes body = read_body(request);
  std::string type = req.headers.count("content-type") ? req.headers["content-type"] : "";
  if (type.rfind(kBytes, 0) == 0) {
    req.body = std::move(body);
  } else if (!body.empty()) {
    Json value = Json::parse(body.begin(), body.end(), nullptr, false);
    if (value.is_discarded()) {
      finish_text(request, 400, "Argumen perintah bukan JSON yang sah");
      return;
    }
    if (value.is_object()) req.args = value;
    req.body_json = std::move(value);
  }

  std::string route = path.substr(ipc.size());
  if (route.rfind("cmd/", 0) == 0) {
    char* name = g_uri_unescape_string(route.c_str() + 4, "/");
    req.name = name ? name : "";
    g_free(name);
    if (!options.on_request) {
      finish_text(request, 503, "Perintah belum siap");
      return;
    }
    // Answered exactly once, on the main loop; an answer for a window that has gone is dropped.
    g_object_ref(request);
    auto slot = std::make_shared<std::atomic<bool>>(false);
    std::string label = w->label;
    options.on_request(std::move(req), [this, request, slot, label](Response r) {
      if (slot->exchange(true)) {
        g_warning("tulima: a second answer to one request was dropped");
        return;
      }
      auto answer = [this, request, label, r = std::move(r)]() mutable {
        if (find(label)) finish_response(request, std::move(r));
        g_object_unref(request);
      };
      if (on_main_thread())
        answer();  // a sync command: no extra turn of the loop
      else
        post_main(std::move(answer));
    });
    return;
  }
  if (route.rfind("win/", 0) == 0) {
    Response r = Response::fail("Argumen perintah jendela tidak sah");
    try {
      r = window_op(*this, *w, route.substr(4), req.args);
    } catch (const nlohmann::json::exception&) {
    }
    finish_response(request, std::move(r));
    return;
  }
  if (route == "url") {
    const Json& u = req.args.contains("url") ? req.args["url"] : Json();
    std::string url = u.is_string() ? u.get<std::string>() : "";
    finish_response(request, open_external_url(url) ? Response::of(nullptr)
                                                    : Response::fail("Alamat tidak bisa dibuka"));
    return;
  }
  finish_text(request, 404, "Tidak ditemukan");
}

}  // namespace tulima::gtk
