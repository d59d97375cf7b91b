/*
 * Installs a package file by running apt-get to completion, prefixed with pkexec when the process
 * is not root, and turns the result into a Status. A failure is reported with the last error line
 * apt wrote, a fixed refusal message for pkexec's dismiss or deny codes, or a generic text when
 * stderr was empty.
 */
#include <unistd.h>

#include <glib.h>

#include <string>
#include <vector>

#include "platform/gtk/updater.hpp"

namespace tulima::gtk {
namespace {

// The installer's last line of errors, without apt's "E: " mark.
std::string last_words(const char* out) {
  std::string text = out ? out : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  // Trailing newlines and spaces are trimmed first so rfind finds the break before the real last
  // line: "W: a\nE: broken\n" gives "broken".
  const auto nl = text.rfind('\n');
  std::string line = nl == std::string::npos ? text : text.substr(nl + 1);
  if (line.starts_with("E: ")) line.erase(0, 3);
  return line;
}

}  // namespace

Status install_deb(const std::filesystem::path& file) {
  std::vector<std::string> args;
  // The refusal check below tells whether pkexec was used by looking at args.front().
  if (geteuid() != 0) args.push_back("pkexec");
  for (const char* a : {"/usr/bin/apt-get", "install", "-y", "--no-install-recommends"}) args.emplace_back(a);
  args.push_back(file.string());  // absolute, so apt takes it as a file and not a name
  std::vector<char*> argv;
  // argv points into the strings of args, so args must stay unchanged until g_spawn_sync returns.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  gchar* out = nullptr;
  gchar* err = nullptr;
  gint wait_status = 0;
  GError* error = nullptr;
  const gboolean ran = g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &out, &err,
                                    &wait_status, &error);
  if (!ran) {
    std::string text = std::string("Pemasang paket tidak bisa dijalankan: ") + (error ? error->message : "");
    if (error) g_error_free(error);
    return Error{text};
  }
  // Read before err is freed on the next lines.
  std::string words = last_words(err);
  g_free(out);
  g_free(err);
  if (g_spawn_check_wait_status(wait_status, nullptr)) return Status::Ok();
  // pkexec: 126 = the prompt was dismissed, 127 = not authorised.
  if (WIFEXITED(wait_status) && (WEXITSTATUS(wait_status) == 126 || WEXITSTATUS(wait_status) == 127) &&
      args.front() == "pkexec")
    return Error{"Pemasangan dibatalkan: izin administrator tidak diberikan"};
  return Error{words.empty() ? std::string("Pemasangan paket gagal") : words};
}

}  // namespace tulima::gtk
