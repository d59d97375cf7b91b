// pick_open_file, read_open_file, take_open_files, bind_path, save_file, save_to.
#include <string>
#include <vector>

#include "core/command.hpp"
#include "core/context.hpp"
#include "core/encoding.hpp"
#include "core/files.hpp"
#include "core/path_handle.hpp"
#include "core/data_file.hpp"
#include "core/write_atomic.hpp"

namespace tulima {

namespace fs = std::filesystem;
using namespace file_errors;

namespace {

// [path, name]: the path as the page holds it, the name as display text only.
Json path_pair(const fs::path& p) { return Json::array({path_to_page(p), file_name_text(p)}); }

void set_last_folder_to_parent(ShellContext& ctx, const fs::path& p) {
  if (p.has_parent_path()) ctx.last_folder.set(p.parent_path());
}

// Remembers a path the user chose or opened as a write target for "Simpan". A failure to
// persist it only costs the grant after a restart, so it does not fail the command.
void grant_write(ShellContext& ctx, const fs::path& p) {
  if (ctx.write_grants) (void)ctx.write_grants->add(p);
}

Response pick_open_file(ShellContext& ctx, const Call& c) {
  const std::string label = first_chars(c.args["label"].get<std::string>(), 120);
  const auto& exts = open_extensions(c.args["kind"].get<std::string>());
  OpenDialogSpec spec{ctx.last_folder.get(), DialogFilter{label, exts}};
  auto chosen = ctx.platform.open_file_dialog(spec);
  if (!chosen) return Response::fail(chosen.error());
  if (!chosen.value()) return Response::of(nullptr);
  const fs::path path = *chosen.value();
  ctx.registry.with([&](WindowRegistryData& d) { d.read_grants[c.label].push_back(path); });
  grant_write(ctx, path);
  return Response::of(path_pair(path));
}

Response read_open_file(ShellContext& ctx, const Call& c) {
  const auto handle = path_from_page(c.args["path"].get_ref<const std::string&>());
  if (!handle) return Response::fail(kNotAllowed);
  const fs::path& path = *handle;
  const bool granted = ctx.registry.with([&](WindowRegistryData& d) {
    const auto list = d.read_grants.find(c.label);
    if (list == d.read_grants.end()) return false;
    auto& paths = list->second;
    for (auto it = paths.begin(); it != paths.end(); ++it) {
      if (*it == path) {
        paths.erase(it);
        return true;
      }
    }
    return false;
  });
  if (!granted) return Response::fail(kNotAllowed);
  set_last_folder_to_parent(ctx, path);
  auto bytes = read_whole_file(path);
  if (!bytes) return Response::fail(kReadFailed + bytes.error());
  return Response::of_bytes(std::move(bytes).value());
}

Response take_open_files(ShellContext& ctx, const Call& c) {
  const auto taken = ctx.registry.with([&](WindowRegistryData& d) {
    std::vector<fs::path> files;
    if (const auto it = d.pending_files.find(c.label); it != d.pending_files.end()) {
      files = std::move(it->second);
      d.pending_files.erase(it);
    }
    auto& grants = d.read_grants[c.label];
    grants.insert(grants.end(), files.begin(), files.end());
    return files;
  });
  Json out = Json::array();
  for (const auto& p : taken) {
    grant_write(ctx, p);
    out.push_back(path_pair(p));
  }
  return Response::of(std::move(out));
}

Response bind_path(ShellContext& ctx, const Call& c) {
  const auto path = path_from_page(c.args["path"].get_ref<const std::string&>());
  if (!path) return Response::fail(kPathInvalid);
  const std::string key = path_key(*path);
  std::string id = c.args["id"].get<std::string>();
  ctx.registry.with([&](WindowRegistryData& d) { d.bound_paths[key] = std::move(id); });
  return Response::of(nullptr);
}

Response save_file(ShellContext& ctx, const Call& c) {
  auto bytes = decode_file_body(c.req);
  if (!bytes) return Response::fail(bytes.error());
  // Only a proposal shown in the dialog: lossy text is fine here, never a path.
  const auto header = decode_header(c.req, "x-filename");
  const std::string name = clean_file_name(header ? utf8_lossy(*header) : "Tanpa judul");
  SaveDialogSpec spec{name, std::nullopt, ctx.last_folder.get()};
  if (const auto ext = name_extension(name); ext && !ext->empty()) spec.filter = DialogFilter{*ext, {*ext}};
  auto chosen = ctx.platform.save_file_dialog(spec);
  if (!chosen) return Response::fail(chosen.error());
  if (!chosen.value()) return Response::of(nullptr);
  const fs::path path = *chosen.value();
  // Atomic, so a failed write never destroys the file the user chose to replace.
  if (Status s = write_atomic(path, bytes.value(), Target::UserFile); !s) return Response::fail(kWriteFailed + s.error());
  set_last_folder_to_parent(ctx, path);
  grant_write(ctx, path);
  return Response::of(path_to_page(path));
}

Response save_to(ShellContext& ctx, const Call& c) {
  auto bytes = decode_file_body(c.req);
  if (!bytes) return Response::fail(bytes.error());
  const auto header = decode_header(c.req, "x-path");
  if (!header) return Response::fail(kPathMissing);
  // The page sends back the text it was given; anything else (a lossy or made-up name)
  // never becomes a path.
  const auto target = is_utf8(*header) ? path_from_page(*header) : std::nullopt;
  if (!target) return Response::fail(kPathInvalid);
  const fs::path& path = *target;
  if (!save_to_path_valid(path)) return Response::fail(kPathInvalid);
  // Only a file the user chose or opened; a page cannot name any other target.
  if (!ctx.write_grants || !ctx.write_grants->allows(path)) return Response::fail(kNotAllowed);
  std::error_code ec;
  if (!path.has_parent_path() || !fs::is_directory(path.parent_path(), ec)) return Response::fail(kFolderGone);
  if (Status s = write_atomic(path, bytes.value(), Target::UserFile); !s) return Response::fail(kWriteFailed + s.error());
  set_last_folder_to_parent(ctx, path);
  return Response::of(path_to_page(path));
}

}  // namespace

void register_file_commands(CommandTable& t) {
  t.add({"pick_open_file", {{"kind", ArgType::Text}, {"label", ArgType::Text}}, Mode::Async, false, pick_open_file});
  // Async: a whole user file is read, which must not hold the main loop.
  t.add({"read_open_file", {{"path", ArgType::Text}}, Mode::Async, false, read_open_file});
  t.add({"take_open_files", {}, Mode::Sync, false, take_open_files});
  t.add({"bind_path", {{"path", ArgType::Text}, {"id", ArgType::Text}}, Mode::Sync, false, bind_path});
  t.add({"save_file", {}, Mode::Async, true, save_file});
  t.add({"save_to", {}, Mode::Async, true, save_to});
}

}  // namespace tulima
