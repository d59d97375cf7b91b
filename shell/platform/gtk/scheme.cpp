// The tulima:// scheme: the embedded page files, and the command bridge
// (POST tulima://app/ipc/cmd/<name>). The sender is the web view that made the request; a
// request that did not come through the bridge of one of our windows on our origin is
// refused. A body is read without blocking the main loop, counted as it comes, and
// refused as soon as it passes its command's limit; decoding happens in the core.
#include <atomic>
#include <cctype>
#include <cstring>
#include <memory>

#include <libsoup/soup.h>

#include "core/limits.hpp"
#include "platform/gtk/impl.hpp"
#include "platform/gtk/main_thread.hpp"

namespace tulima::gtk {

namespace {

constexpr const char* kRefused = "Permintaan ditolak";
constexpr const char* kNotFound = "Tidak ditemukan";
constexpr const char* kJson = "application/json";
constexpr const char* kBytes = "application/octet-stream";
constexpr const char* kText = "text/plain; charset=utf-8";
// Everything that is not one of our HTML pages: nothing may load into it and nothing may
// frame it. Only the bridge stays reachable (a plain-text page runs no script of its own).
constexpr const char* kStrictPolicy = "default-src 'none'; connect-src tulima:; frame-ancestors 'none'";
constexpr gsize kChunk = 1 << 20;

// Content-Type goes into the response headers: the type set on the response alone is
// not visible to the page's fetch. Every response of the origin carries a content policy
// and refuses to be framed, so no frame can reach a page's bridge through its parent.
void finish(WebKitURISchemeRequest* request, int status, const char* mime, GBytes* body,
            const char* policy = kStrictPolicy) {
  gsize size = 0;
  g_bytes_get_data(body, &size);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, gint64(size));
  webkit_uri_scheme_response_set_status(response, guint(status), nullptr);
  webkit_uri_scheme_response_set_content_type(response, mime);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", mime);
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  soup_message_headers_append(headers, "Content-Security-Policy", policy);
  soup_message_headers_append(headers, "X-Frame-Options", "DENY");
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

// A response ready to send, built off the main loop where it is big (a JSON dump of a
// work state escapes hundreds of megabytes).
struct Answer {
  int status = 200;
  const char* mime = kJson;
  GBytes* body = nullptr;
};

Answer make_answer(Response&& r) {
  Answer a;
  switch (r.kind) {
    case Response::Kind::Value: {
      auto* json = new std::string(r.value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
      a.body = g_bytes_new_with_free_func(json->data(), json->size(),
                                          [](gpointer p) { delete static_cast<std::string*>(p); }, json);
      break;
    }
    case Response::Kind::JsonText: {
      auto* json = new std::string(std::move(r.json));
      a.body = g_bytes_new_with_free_func(json->data(), json->size(),
                                          [](gpointer p) { delete static_cast<std::string*>(p); }, json);
      break;
    }
    case Response::Kind::Bytes: {
      // The bytes move into GLib without a copy; a 5 MB file is handed over as it is.
      auto* owned = new Bytes(std::move(r.bytes));
      a.body = g_bytes_new_with_free_func(owned->data(), owned->size(),
                                          [](gpointer p) { delete static_cast<Bytes*>(p); }, owned);
      a.mime = kBytes;
      break;
    }
    case Response::Kind::Error:
      a.status = 400;
      a.mime = kText;
      a.body = g_bytes_new(r.error.data(), r.error.size());
      break;
  }
  return a;
}

std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

using Impl = GtkPlatform::Impl;

// Answers a bridge request exactly once, on the main loop; an answer for a window that has
// gone is dropped.
std::function<void(Response)> replier(Impl* impl, WebKitURISchemeRequest* request, std::string label) {
  g_object_ref(request);
  auto slot = std::make_shared<std::atomic<bool>>(false);
  return [impl, request, slot, label = std::move(label)](Response r) {
    if (slot->exchange(true)) {
      g_warning("tulima: a second answer to one request was dropped");
      return;
    }
    auto answer = [impl, request, label, a = make_answer(std::move(r))]() {
      if (impl->find(label)) finish(request, a.status, a.mime, a.body);
      g_bytes_unref(a.body);
      g_object_unref(request);
    };
    if (on_main_thread())
      answer();  // a sync command: no extra turn of the loop
    else
      post_main(std::move(answer));
  };
}

// One body being read: chunk by chunk on the main loop, never blocking it.
struct BodyRead {
  Impl* impl;
  WebKitURISchemeRequest* request;
  GInputStream* stream;
  RawRequest raw;
  std::size_t limit;
  std::size_t total = 0;

  ~BodyRead() {
    g_object_unref(stream);
    g_object_unref(request);
  }
};

void hand_over(Impl* impl, WebKitURISchemeRequest* request, RawRequest raw) {
  // The window may have gone, or the program be ending, while the body came in.
  if (impl->ending || !impl->find(raw.label) || !impl->options.on_request) {
    finish_text(request, 503, kRefused);
    return;
  }
  std::string label = raw.label;
  impl->options.on_request(std::move(raw), replier(impl, request, std::move(label)));
}

void read_next(BodyRead* b);

void on_chunk(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<BodyRead> b(static_cast<BodyRead*>(data));
  GError* error = nullptr;
  GBytes* chunk = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &error);
  if (!chunk) {
    finish_text(b->request, 400, std::string("Permintaan tidak terbaca: ") + (error ? error->message : ""));
    if (error) g_error_free(error);
    return;
  }
  gsize size = 0;
  const auto* bytes = static_cast<const std::uint8_t*>(g_bytes_get_data(chunk, &size));
  if (size == 0) {  // the whole body is in
    g_bytes_unref(chunk);
    WebKitURISchemeRequest* request = b->request;
    g_object_ref(request);
    hand_over(b->impl, request, std::move(b->raw));
    g_object_unref(request);
    return;
  }
  b->total += size;
  if (b->total > b->limit) {
    // The rest is never read: a page cannot make the shell hold more than the limit.
    g_bytes_unref(chunk);
    finish_text(b->request, 413, limits::kTooLarge);
    return;
  }
  b->raw.body.emplace_back(bytes, bytes + size);
  g_bytes_unref(chunk);
  read_next(b.release());
}

void read_next(BodyRead* b) {
  g_input_stream_read_bytes_async(b->stream, kChunk, G_PRIORITY_DEFAULT, nullptr, on_chunk, b);
}

}  // namespace

void GtkPlatform::Impl::handle_scheme_request(WebKitURISchemeRequest* request) {
  GUri* uri = g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_ENCODED, nullptr);
  if (!uri || g_strcmp0(g_uri_get_host(uri), "app") != 0) {
    if (uri) g_uri_unref(uri);
    finish_text(request, 404, kNotFound);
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
        const auto policy = policies.find(name);
        finish(request, 200, std::string(r.mime).c_str(), bytes,
               policy == policies.end() ? kStrictPolicy : policy->second.c_str());
        g_bytes_unref(bytes);
        return;
      }
    finish_text(request, 404, kNotFound);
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
  const std::string route = path.substr(ipc.size());
  if (route.rfind("cmd/", 0) != 0) {
    finish_text(request, 404, kNotFound);
    return;
  }
  if (ending || !options.on_request) {
    finish_text(request, 503, kRefused);
    return;
  }

  RawRequest raw;
  raw.label = w->label;
  char* name = g_uri_unescape_string(route.c_str() + 4, "/");
  raw.name = name ? name : "";
  g_free(name);
  if (in) {
    SoupMessageHeadersIter it;
    soup_message_headers_iter_init(&it, in);
    const char *header, *value;
    while (soup_message_headers_iter_next(&it, &header, &value)) {
      std::string n = lower(header);
      if (n != "x-tulima-key") raw.headers[n] = value;
    }
  }
  const auto type = raw.headers.find("content-type");
  raw.binary = type != raw.headers.end() && type->second.rfind(kBytes, 0) == 0;

  GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
  if (!stream) {  // an empty body arrives as no stream at all
    hand_over(this, request, std::move(raw));
    return;
  }
  const std::size_t limit = options.body_limit ? options.body_limit(raw.name, raw.binary) : limits::kRequest;
  g_object_ref(request);
  read_next(new BodyRead{this, request, stream, std::move(raw), limit});
}

}  // namespace tulima::gtk
