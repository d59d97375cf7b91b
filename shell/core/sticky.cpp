// open_sticky and the sticky windows' events; sticky_open, sticky_close and note_show.
#include "core/sticky.hpp"

#include <algorithm>
#include <cmath>

#include "core/command.hpp"
#include "core/lifecycle.hpp"
#include "core/notes_store.hpp"
#include "core/windows.hpp"

namespace tulima {

using Json = nlohmann::json;

namespace {

constexpr const char* kChanged = "notes-changed";
constexpr const char* kTitle = "Catatan tempel";
constexpr int kMinWidth = 180, kMinHeight = 140, kMaxSide = 1200;

std::string label_of(const std::string& id) { return kStickyPrefix + id; }

int side(const Json& st, const char* key, int fallback, int lo) {
  const auto v = st.is_object() ? st.find(key) : st.end();
  const double d = st.is_object() && v != st.end() && v->is_number() ? v->get<double>() : fallback;
  return static_cast<int>(std::lround(std::clamp(d, static_cast<double>(lo), static_cast<double>(kMaxSide))));
}

std::optional<double> number(const Json& st, const char* key) {
  if (!st.is_object()) return std::nullopt;
  const auto v = st.find(key);
  if (v == st.end() || !v->is_number()) return std::nullopt;
  return v->get<double>();
}

// Runs f on the note `id` under the store's lock with its `st` as an object; false when the
// note is not there.
template <class F>
bool with_sticky(ShellContext& ctx, const std::string& id, F f) {
  if (!ctx.notes) return false;
  return ctx.notes->with([&](NotesData& d, auto save) {
    StoredNote* n = d.find(id);
    if (!n) return false;
    Json st = n->st.is_object() ? n->st : Json::object();
    f(*n, st, d, save);
    return true;
  });
}

Json note_json(const std::string& text) { return Json::parse(text, nullptr, false); }

}  // namespace

bool is_sticky_window(std::string_view label) {
  const std::string_view prefix = kStickyPrefix;
  return label.starts_with(prefix) && is_note_id(label.substr(prefix.size()));
}

std::vector<std::string> sticky_windows(Platform& platform) {
  auto labels = platform.window_labels();
  std::erase_if(labels, [](const std::string& l) { return !is_sticky_window(l); });
  std::sort(labels.begin(), labels.end());
  return labels;
}

std::pair<int, int> sticky_size(const Json& st) {
  return {side(st, "w", 280, kMinWidth), side(st, "h", 300, kMinHeight)};
}

bool monitor_accepts(const MonitorArea& m, double x, double y) {
  return x >= m.left - 100 && y >= m.top - 20 && x < m.left + m.width - 60 && y < m.top + m.height - 60;
}

std::optional<std::pair<double, double>> sticky_position(const Json& st, const std::vector<MonitorArea>& monitors,
                                                         int width, std::size_t open_count) {
  const auto x = number(st, "x"), y = number(st, "y");
  if (x && y) {
    // Monitors that cannot be read cannot refuse the stored place either.
    if (monitors.empty()) return std::pair{*x, *y};
    for (const auto& m : monitors)
      if (monitor_accepts(m, *x, *y)) return std::pair{*x, *y};
  }
  if (monitors.empty()) return std::nullopt;
  const auto primary = std::find_if(monitors.begin(), monitors.end(), [](const MonitorArea& m) { return m.primary; });
  const MonitorArea& m = primary != monitors.end() ? *primary : monitors.front();
  const double n = static_cast<double>(open_count);
  return std::pair{m.left + std::max(0.0, m.width - width - 40 - 24 * n), m.top + 60 + 28 * n};
}

Status open_sticky(ShellContext& ctx, const std::string& id) {
  if (!is_note_id(id)) return Error{kNoteInvalid};
  Platform& p = ctx.platform;
  const std::string label = label_of(id);
  if (p.has_window(label)) {
    bring_to_front(p, label);
    return {};
  }
  Json st;
  std::string text;
  const bool found = with_sticky(ctx, id, [&](StoredNote& n, Json& s, NotesData& d, auto save) {
    s["open"] = true;
    n.set_sticky(s);
    d.dirty = true;
    (void)save();  // the window opens anyway; the scheduler writes it later
    st = s;
    text = n.text;
  });
  if (!found) return Error{kNoteMissing};

  WindowSpec spec;
  spec.label = label;
  spec.title = kTitle;
  spec.page = start_page(ctx);
  std::tie(spec.width, spec.height) = sticky_size(st);
  spec.min_width = kMinWidth;
  spec.min_height = kMinHeight;
  spec.frameless = true;
  const auto top = st.find("top");
  spec.always_on_top = top != st.end() && top->is_boolean() ? top->get<bool>() : true;
  spec.position = sticky_position(st, p.monitors(), spec.width, sticky_windows(p).size());
  if (Status s = p.create_window(spec); !s) return s;
  p.emit("", kChanged, {{"from", ""}, {"note", note_json(text)}, {"del", nullptr}});
  return {};
}

void reopen_stickies(ShellContext& ctx) {
  if (!ctx.notes) return;
  const auto ids = ctx.notes->with([](NotesData& d, auto) {
    std::vector<std::string> out;
    for (const auto& n : d.notes) {
      if (n.del > 0 || !n.st.is_object()) continue;
      const auto open = n.st.find("open");
      if (open != n.st.end() && *open == true) out.push_back(n.id);
    }
    return out;
  });
  for (const auto& id : ids) (void)open_sticky(ctx, id);
}

void new_sticky_note(ShellContext& ctx) {
  if (!ctx.notes) return;
  const std::int64_t now = ctx.platform.now_ms();
  const std::string id = "n" + std::to_string(now);
  const Json note = {{"id", id},       {"title", ""},       {"html", ""},  {"text", ""},
                     {"color", "yellow"}, {"pin", false},   {"arch", false}, {"del", 0},
                     {"labels", Json::array()}, {"created", now}, {"upd", now}, {"rem", nullptr},
                     {"st", {{"open", true}, {"top", true}}}};
  if (!ctx.notes->put(note)) return;
  (void)open_sticky(ctx, id);
}

void on_sticky_window_event(ShellContext& ctx, const WindowEvent& e) {
  if (!is_sticky_window(e.label)) return;
  const std::string id = e.label.substr(std::string_view(kStickyPrefix).size());
  switch (e.kind) {
    case WindowEventKind::Moved:
    case WindowEventKind::Resized: {
      // Written by the reminder clock within a few seconds: a drag sends many of these.
      const bool moved = e.kind == WindowEventKind::Moved;
      if (!moved && (e.width <= 0 || e.height <= 0)) return;
      (void)with_sticky(ctx, id, [&](StoredNote& n, Json& st, NotesData& d, auto) {
        if (moved) {
          st["x"] = e.x;
          st["y"] = e.y;
        } else {
          st["w"] = e.width;
          st["h"] = e.height;
        }
        n.set_sticky(st);
        d.dirty = true;
      });
      return;
    }
    case WindowEventKind::Destroyed: {
      // Closed by the user (its button, the close key): for good. While quitting the window
      // goes with the program and comes back at the next start.
      if (quitting(ctx)) return;
      std::string text;
      (void)with_sticky(ctx, id, [&](StoredNote& n, Json& st, NotesData& d, auto save) {
        const auto open = st.find("open");
        if (open == st.end() || *open != true) return;
        st["open"] = false;
        n.set_sticky(st);
        d.dirty = true;
        (void)save();
        text = n.text;
      });
      // The pages still hold the note as open; one of them would stick it again with its next edit.
      if (!text.empty()) ctx.platform.emit("", kChanged, {{"from", ""}, {"note", note_json(text)}, {"del", nullptr}});
      return;
    }
    default: return;
  }
}

namespace {

Response sticky_open(ShellContext& ctx, const Call& c) {
  if (Status s = open_sticky(ctx, c.args["id"].get<std::string>()); !s) return Response::fail(s.error());
  return Response::of(nullptr);
}

// The window's page sends its last edit before it goes: another window's request reaches it
// as a close request; its own close button flushed already, so it just goes.
Response sticky_close(ShellContext& ctx, const Call& c) {
  const std::string id = c.args["id"].get<std::string>();
  std::string text;
  Status saved;
  with_sticky(ctx, id, [&](StoredNote& n, Json& st, NotesData& d, auto save) {
    st["open"] = false;
    n.set_sticky(st);
    d.dirty = true;
    saved = save();
    text = n.text;
  });
  if (!saved) return Response::fail(saved.error());
  if (!text.empty()) ctx.platform.emit("", kChanged, {{"from", c.label}, {"note", note_json(text)}, {"del", nullptr}});
  const std::string label = label_of(id);
  if (is_note_id(id) && ctx.platform.has_window(label)) {
    if (c.label == label) ctx.platform.close_window(label);
    else request_close(ctx, label);
  }
  return Response::of(nullptr);
}

Response note_show(ShellContext& ctx, const Call& c) {
  auto label = bring_some_window_forward(ctx);
  if (label) ctx.platform.emit("", "open-notes", {{"to", label.value()}, {"id", c.args["id"].get<std::string>()}});
  return Response::of(nullptr);
}

}  // namespace

// All three may build a window or write the notes file: on the worker pool.
void register_sticky_commands(CommandTable& t) {
  t.add({"sticky_open", {{"id", ArgType::Text}}, Mode::Async, false, sticky_open});
  t.add({"sticky_close", {{"id", ArgType::Text}}, Mode::Async, false, sticky_close});
  t.add({"note_show", {{"id", ArgType::Text}}, Mode::Async, false, note_show});
}

}  // namespace tulima
