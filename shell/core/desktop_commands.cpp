// open_url: an address opened with the desktop's default application; print_page: the
// window's page printed through the system print dialog.
#include <algorithm>
#include <string>
#include <string_view>

#include "core/command.hpp"
#include "core/context.hpp"

namespace tulima {

namespace {

inline constexpr const char* kUrlRefused = "Alamat tidak bisa dibuka";
inline constexpr const char* kPrintUnavailable = "Cetak tidak tersedia";

// Paper sides the print dialog is offered, in mm: from a label to a banner.
constexpr double kPaperMin = 20, kPaperMax = 2000;
double paper_side(const Json& v) { return std::clamp(v.get<double>(), kPaperMin, kPaperMax); }

// The scheme of an address, lower-cased ("" when it has none).
std::string url_scheme(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  std::string scheme;
  for (const char c : url.substr(0, colon)) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return {};
    scheme += letter ? static_cast<char>(c | 0x20) : c;
  }
  return scheme;
}

}  // namespace

bool url_may_open(std::string_view url) {
  const std::string scheme = url_scheme(url);
  return scheme == "http" || scheme == "https" || scheme == "mailto";
}

void register_desktop_commands(CommandTable& t) {
  t.add({"open_url", {{"url", ArgType::Text}}, Mode::Sync, false, [](ShellContext& ctx, const Call& c) {
           const std::string& url = c.args["url"].get_ref<const std::string&>();
           // Only web and mail addresses: a file, a program or any other scheme is never opened.
           if (!url_may_open(url) || !ctx.platform.open_url(url)) return Response::fail(kUrlRefused);
           return Response::of(nullptr);
         }});
  // Asynchronous: the print dialog stays open on the main loop while the worker waits.
  t.add({"print_page", {{"width", ArgType::Number}, {"height", ArgType::Number}}, Mode::Async, false,
         [](ShellContext& ctx, const Call& c) {
           const auto printed = ctx.platform.print_page(c.label, paper_side(c.args["width"]), paper_side(c.args["height"]));
           if (!printed) return Response::fail(kPrintUnavailable);
           return Response::of(printed.value());
         }});
}

}  // namespace tulima
