/*
 * Registers or removes a desktop-entry file that starts the program with "--hidden" at login.
 * set_autostart either writes the text from autostart_entry_text atomically to the platform's
 * autostart path or unlinks that file. autostart_registered reports whether a regular file sits
 * there. The two commands expose these to the pages.
 */
#include "core/autostart.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/command.hpp"
#include "core/write_atomic.hpp"

namespace tulima {

namespace fs = std::filesystem;

namespace {

constexpr const char* kNoAutostart = "pendaftaran mulai otomatis tidak tersedia";
constexpr const char* kBadPath = "lokasi program tidak bisa dipakai untuk mulai otomatis";

// One argument of an Exec line: quoted, with the quoting rule's escapes, "%" doubled, then the
// string rule's backslash escape on top (so a backslash in the path becomes four).
std::string exec_argument(const std::string& arg) {
  // For example, `a"b%` becomes `"a\"b%%"` after the first pass. The second pass then doubles
  // every backslash, giving `"a\\"b%%"`.
  std::string quoted = "\"";
  for (char c : arg) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
    if (c == '%') quoted += '%';
  }
  quoted += '"';
  std::string out;
  for (char c : quoted) {
    out += c;
    if (c == '\\') out += '\\';
  }
  return out;
}

}  // namespace

Result<std::string> autostart_entry_text(const fs::path& program, const std::string& icon) {
  const std::string p = program.string();
  // A newline or carriage return would end the Exec line and begin another key, so such paths are
  // rejected along with empty ones and NUL bytes.
  if (p.empty() || p.find_first_of("\n\r") != std::string::npos || p.find('\0') != std::string::npos) return Error{kBadPath};
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Tulima\n"
         "Comment=Reminders and sticky notes\n"
         "Comment[id]=Pengingat dan catatan tempel\n"
         "Comment[ms]=Peringatan dan nota lekat\n"
         "Exec=" + exec_argument(p) + " --hidden\n"
         "Icon=" + icon + "\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

bool autostart_registered(ShellContext& ctx) {
  const auto entry = ctx.platform.autostart_entry();
  if (!entry) return false;
  struct stat st {};
  // stat follows links, and S_ISREG means a folder at the entry path does not count as registered.
  return ::stat(entry->c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

Status set_autostart(ShellContext& ctx, bool on) {
  const auto entry = ctx.platform.autostart_entry();
  if (!entry) return Error{kNoAutostart};
  if (!on) {
    // ENOENT is treated as success, so turning autostart off when it is already off does not fail.
    if (::unlink(entry->c_str()) != 0 && errno != ENOENT) return Error{std::strerror(errno)};
    return {};
  }
  const auto program = ctx.platform.program_path();
  if (!program) return Error{kNoAutostart};
  // The app id is also used as the entry's icon name.
  auto text = autostart_entry_text(*program, ctx.config.app_id);
  if (!text) return Error{text.error()};
  return write_atomic(*entry, text.value());
}

void register_autostart_commands(CommandTable& t) {
  t.add({"autostart_get", {}, Mode::Sync, false,
         [](ShellContext& ctx, const Call&) { return Response::of(autostart_registered(ctx)); }});
  t.add({"autostart_set", {{"on", ArgType::Bool}}, Mode::Sync, false, [](ShellContext& ctx, const Call& c) {
           if (Status st = set_autostart(ctx, c.args.at("on").get<bool>()); !st) return Response::fail(st.error());
           return Response::of(nullptr);
         }});
}

}  // namespace tulima
