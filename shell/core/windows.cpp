/*
 * Opens, picks and cleans up editor windows, over the Platform and the shared registry (pending
 * files, bound paths, claims, read grants) reached through ctx.registry.with. Labels come from an
 * atomic counter. A window's pending files are stored before it is created and dropped again if
 * creation fails. A second launch sends each file to the window whose claims hold it, or to a new
 * window. Destroying a window clears its registry entries and its presenter.
 */
#include "core/windows.hpp"

#include <algorithm>

#include "core/args.hpp"
#include "core/bundles.hpp"
#include "core/encoding.hpp"
#include "core/presenter.hpp"

namespace tulima {

namespace fs = std::filesystem;

// "w0" and "w12" pass; "w", "w1a" and "W3" do not.
bool is_editor_label(std::string_view label) {
  if (label == "main") return true;
  if (label.size() < 2 || label.front() != 'w') return false;
  return std::all_of(label.begin() + 1, label.end(), [](char c) { return c >= '0' && c <= '9'; });
}

WindowSpec editor_window_spec(const std::string& label, bool visible) {
  WindowSpec spec;
  spec.label = label;
  spec.visible = visible;
  return spec;
}

std::string start_page(ShellContext& ctx) {
  return ctx.bundles && ctx.bundles->info().can_rollback ? "boot.html" : "index.html";
}

std::pair<double, double> cascade_position(std::pair<int, int> outer, double scale, std::uint32_t n) {
  // The offset cycles through six steps: n = 1 gives 64, n = 6 gives 32, n = 7 gives 64 again. For
  // example outer (200, 100) at scale 2 with n = 1 gives (164, 114) logical pixels.
  const double offset = 32.0 * (n % 6) + 32.0;
  return {outer.first / scale + offset, outer.second / scale + offset};
}

Result<std::string> open_editor_window(ShellContext& ctx, const std::vector<fs::path>& files) {
  // fetch_add returns the old value: a counter at 0 yields label "w0" and n = 1, and concurrent
  // opens get distinct labels.
  const std::uint32_t before = ctx.window_counter.fetch_add(1);
  const std::uint32_t n = before + 1;
  const std::string label = "w" + std::to_string(before);
  // Stored before creation, so the files are already waiting when the new window's page asks for
  // them.
  if (!files.empty()) ctx.registry.with([&](WindowRegistryData& d) { d.pending_files[label] = files; });

  WindowSpec spec = editor_window_spec(label);
  spec.page = start_page(ctx);
  Platform& p = ctx.platform;
  const auto labels = p.window_labels();
  // The reference is the first other editor window in the platform's order; with none, the
  // platform places the window.
  const auto found = std::find_if(labels.begin(), labels.end(),
                                  [&](const std::string& l) { return l != label && is_editor_label(l); });
  if (found != labels.end()) {
    if (const auto outer = p.outer_position(*found)) {
      const auto scale = p.scale_factor(*found);
      // A missing or non-positive scale is treated as 1.0.
      spec.position = cascade_position(*outer, scale && *scale > 0 ? *scale : 1.0, n);
    }
  }
  if (Status s = p.create_window(spec); !s) {
    // The window never existed, so nothing will ever take or clean up its files.
    if (!files.empty()) ctx.registry.with([&](WindowRegistryData& d) { d.pending_files.erase(label); });
    return Error{s.error()};
  }
  return label;
}

void bring_to_front(Platform& platform, const std::string& label) {
  platform.unminimize(label);
  platform.show(label);
  platform.focus(label);
}

std::vector<std::string> editor_windows(Platform& platform) {
  auto labels = platform.window_labels();
  std::erase_if(labels, [](const std::string& l) { return !is_editor_label(l); });
  std::sort(labels.begin(), labels.end(), [](const std::string& a, const std::string& b) {
    // "main" sorts ahead of every "w" label regardless of bytes.
    if ((a == "main") != (b == "main")) return a == "main";
    return a < b;  // bytes: "w10" before "w2"
  });
  return labels;
}

std::optional<std::string> window_to_bring_forward(Platform& platform) {
  const auto labels = editor_windows(platform);
  if (labels.empty()) return std::nullopt;
  for (const auto& l : labels)
    if (platform.is_focused(l)) return l;
  for (const auto& l : labels)
    if (platform.is_visible(l)) return l;
  // No window is focused or visible, so the first in sorted order is used: "main" when it exists.
  return labels.front();
}

Result<std::string> bring_some_window_forward(ShellContext& ctx) {
  std::string label;
  if (auto found = window_to_bring_forward(ctx.platform)) {
    label = std::move(*found);
  } else {
    auto opened = open_editor_window(ctx, {});
    if (!opened) return opened;
    label = std::move(opened).value();
  }
  bring_to_front(ctx.platform, label);
  return label;
}

void handle_second_launch(ShellContext& ctx, const std::vector<std::string>& argv,
                          const std::optional<fs::path>& cwd) {
  const auto files = file_arguments(argv, cwd);
  if (files.empty()) {
    (void)bring_some_window_forward(ctx);
    return;
  }
  for (const auto& file : files) {
    const std::string key = path_key(file);
    // A file counts as held only when its path is bound and some window's claims contain that
    // bound id.
    const auto holder = ctx.registry.with([&](WindowRegistryData& d) -> std::optional<std::string> {
      const auto bound = d.bound_paths.find(key);
      if (bound == d.bound_paths.end()) return std::nullopt;
      for (const auto& [label, ids] : d.claims)
        if (std::find(ids.begin(), ids.end(), bound->second) != ids.end()) return label;
      return std::nullopt;
    });
    // A holder whose window is gone gets a new window instead, as does every unbound file.
    if (holder && ctx.platform.has_window(*holder)) {
      bring_to_front(ctx.platform, *holder);
    } else {
      (void)open_editor_window(ctx, {file});
    }
  }
}

Status start_windows(ShellContext& ctx, const std::vector<std::string>& argv, const std::optional<fs::path>& cwd) {
  const bool hidden = has_hidden_flag(argv);
  const auto files = file_arguments(argv, cwd);
  // Only the first file waits for "main"; the rest open their own windows after "main" exists.
  if (!files.empty()) ctx.registry.with([&](WindowRegistryData& d) { d.pending_files["main"] = {files.front()}; });
  WindowSpec spec = editor_window_spec("main", !hidden);
  spec.page = start_page(ctx);
  if (Status s = ctx.platform.create_window(spec); !s) return s;
  for (std::size_t i = 1; i < files.size(); ++i) (void)open_editor_window(ctx, {files[i]});
  return {};
}

void on_window_destroyed(ShellContext& ctx, const std::string& label) {
  ctx.registry.with([&](WindowRegistryData& d) {
    // bound_paths is left untouched here.
    d.claims.erase(label);
    d.pending_files.erase(label);
    d.read_grants.erase(label);
  });
  on_presenter_destroyed(ctx, label);
}

}  // namespace tulima
