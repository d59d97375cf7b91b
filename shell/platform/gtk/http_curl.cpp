#include <curl/curl.h>

#include <memory>

#include "platform/gtk/updater.hpp"

namespace tulima::gtk {
namespace {

struct Sink {
  CURL* curl;
  HttpReply* reply;
  std::uint64_t max;
  bool started = false;
  bool stopped = false;  // we ended the transfer on purpose: the body is not wanted
};

// The first bytes of the body settle what is wanted of it: nothing for a status outside
// 200–299, nothing when the declared length is past the limit.
std::size_t on_body(char* data, std::size_t size, std::size_t n, void* user) {
  auto* s = static_cast<Sink*>(user);
  const std::size_t len = size * n;
  if (!s->started) {
    s->started = true;
    long status = 0;
    curl_easy_getinfo(s->curl, CURLINFO_RESPONSE_CODE, &status);
    s->reply->status = status;
    curl_off_t declared = -1;
    curl_easy_getinfo(s->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared);
    if (declared >= 0) s->reply->declared_length = static_cast<std::uint64_t>(declared);
    if (status < 200 || status > 299) {
      s->stopped = true;
      return 0;
    }
    if (declared >= 0 && static_cast<std::uint64_t>(declared) > s->max) {
      s->reply->too_large = true;
      s->stopped = true;
      return 0;
    }
  }
  if (s->reply->body.size() + len > s->max) {
    s->reply->too_large = true;
    s->reply->body.clear();
    s->stopped = true;
    return 0;
  }
  s->reply->body.append(data, len);
  return len;
}

}  // namespace

Result<HttpReply> https_get(const HttpRequest& req, const std::string& ca_file) {
  std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return Error{"libcurl tidak bisa dimulai"};
  HttpReply reply;
  Sink sink{curl.get(), &reply, req.max_body};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, req.url.c_str());
  curl_easy_setopt(c, CURLOPT_USERAGENT, req.user_agent.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 20L);
  // A stalled server: under one byte a second for a minute ends the transfer.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
  if (!ca_file.empty()) {
    curl_easy_setopt(c, CURLOPT_CAINFO, ca_file.c_str());
    curl_easy_setopt(c, CURLOPT_CAPATH, nullptr);
  }
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);

  const CURLcode res = curl_easy_perform(c);
  if (!sink.started) {
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply.status);
    curl_off_t declared = -1;
    curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared);
    if (declared >= 0) reply.declared_length = static_cast<std::uint64_t>(declared);
  }
  if (res == CURLE_OK || (res == CURLE_WRITE_ERROR && sink.stopped)) return reply;
  // A response had begun: the body is what broke.
  if (reply.status > 0) {
    reply.body.clear();
    reply.body_failed = true;
    return reply;
  }
  return Error{curl_easy_strerror(res)};
}

}  // namespace tulima::gtk
