#include "core/state_store.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <system_error>

#include "core/data_file.hpp"
#include "core/write_atomic.hpp"

namespace tulima {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::string compact(const json& v) { return v.dump(-1, ' ', false, json::error_handler_t::replace); }

// ----- telling a full form from a change form without building a tree -----

// Validates the whole text and notes whether the top-level object has "delta": true.
// Full forms can be tens of megabytes; they are stored as sent, so no tree is needed.
class DeltaProbe final : public nlohmann::json_sax<json> {
 public:
  bool delta = false;

  bool null() override { return value(false); }
  bool boolean(bool v) override { return value(v); }
  bool number_integer(number_integer_t) override { return value(false); }
  bool number_unsigned(number_unsigned_t) override { return value(false); }
  bool number_float(number_float_t, const string_t&) override { return value(false); }
  bool string(string_t&) override { return value(false); }
  bool binary(binary_t&) override { return value(false); }
  bool start_object(std::size_t) override { return open(); }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(); }
  bool end_array() override { return close(); }
  bool key(string_t& k) override {
    delta_key_ = depth_ == 1 && k == "delta";
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  bool value(bool is_true) {
    if (delta_key_) delta = is_true;  // a repeated key: the last one counts, as in a parser
    delta_key_ = false;
    return true;
  }
  bool open() {
    value(false);
    ++depth_;
    return true;
  }
  bool close() {
    --depth_;
    return true;
  }
  int depth_ = 0;
  bool delta_key_ = false;
};

// nullopt = not one JSON value.
std::optional<bool> probe_delta(std::string_view data) {
  if (data.starts_with("\xEF\xBB\xBF")) return std::nullopt;
  DeltaProbe probe;
  if (!json::sax_parse(data, &probe)) return std::nullopt;
  return probe.delta;
}

std::optional<json> parse_json(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) return std::nullopt;
  json v = json::parse(text, nullptr, false);
  if (v.is_discarded()) return std::nullopt;
  return v;
}

// ----- what this process last wrote, so a save need not re-read it -----

struct FileId {
  dev_t dev;
  ino_t ino;
  off_t size;
  long long sec, nsec;
  bool operator==(const FileId&) const = default;
};

std::optional<FileId> file_id(const fs::path& p) {
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileId{st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

// "state.json" as this process last wrote it: known to be well-formed, and, after a
// merge, already taken apart. Only valid while the file's identity is unchanged.
struct WrittenState {
  std::mutex mu;  // held for a whole save of this folder
  std::optional<FileId> id;
  std::optional<StoredState> parsed;
};

WrittenState& written_state(const fs::path& data_folder) {
  static std::mutex mu;
  static std::map<std::string, WrittenState> by_folder;  // nodes never move or go away
  std::lock_guard<std::mutex> lock(mu);
  return by_folder[data_folder.lexically_normal().string()];
}

std::unordered_set<std::string> set_claims(ShellContext& ctx, const std::string& label, std::vector<std::string> ids) {
  return ctx.registry.with([&](WindowRegistryData& d) {
    d.claims[label] = std::move(ids);
    std::unordered_set<std::string> all;
    for (const auto& [_, list] : d.claims) all.insert(list.begin(), list.end());
    return all;
  });
}

std::vector<std::string> text_elements(const json& v) {
  std::vector<std::string> out;
  if (!v.is_array()) return out;
  for (const auto& e : v)
    if (e.is_string()) out.push_back(e.get<std::string>());
  return out;
}

const json& member(const json& obj, const char* name) {
  static const json null_value;
  if (!obj.is_object()) return null_value;
  auto it = obj.find(name);
  return it == obj.end() ? null_value : *it;
}

}  // namespace

// ----- the merge -----

StateItem make_state_item(const json& item) {
  StateItem out;
  const json& id = member(item, "id");
  if (id.is_string()) out.id = id.get<std::string>();
  const json& at = member(item, "at");
  if (at.is_number()) out.at = at.get<double>();
  out.text = compact(item);
  return out;
}

StoredState split_stored_state(json&& state) {
  StoredState out;
  out.schema = member(state, "schema");
  out.app = member(state, "app");
  if (state.is_object()) {
    auto it = state.find("recent");
    if (it != state.end() && it->is_array()) {
      std::vector<StateItem> items;
      items.reserve(it->size());
      for (auto& item : *it) {
        items.push_back(make_state_item(item));
        item = nullptr;  // free each item's tree once its text is taken
      }
      out.recent = std::move(items);
    }
  }
  return out;
}

StoredState merge_change_form(const json& request, std::optional<StoredState> stored,
                              const std::unordered_set<std::string>& claimed) {
  StoredState out;
  out.schema = member(request, "schema");
  out.app = stored ? stored->app : json();

  // A missing schema and a null one are the same here: the merged form stores a missing
  // schema as null, and a window that sends none must not wipe the list on every save.
  std::vector<StateItem> list;
  if (stored && stored->recent && stored->schema == out.schema) list = std::move(*stored->recent);

  std::vector<StateItem> incoming;
  if (const json& recent = member(request, "recent"); recent.is_array())
    for (const auto& item : recent) incoming.push_back(make_state_item(item));

  std::unordered_set<std::string> gone;
  for (const auto& item : incoming) gone.insert(item.id);
  for (auto& id : text_elements(member(request, "drop"))) gone.insert(std::move(id));
  const bool clear = member(request, "clear") == json(true);

  std::erase_if(list, [&](const StateItem& item) {
    return gone.contains(item.id) || (clear && !claimed.contains(item.id));
  });
  for (auto& item : incoming) list.push_back(std::move(item));

  std::stable_sort(list.begin(), list.end(), [](const StateItem& a, const StateItem& b) { return a.at > b.at; });

  std::size_t unclaimed = 0;
  std::erase_if(list, [&](const StateItem& item) {
    return !claimed.contains(item.id) && ++unclaimed > state_files::kMaxUnclaimed;
  });

  out.recent = std::move(list);
  return out;
}

std::string stored_state_text(const StoredState& state) {
  std::string schema = compact(state.schema), app = compact(state.app);
  std::size_t size = schema.size() + app.size() + 40;
  if (state.recent)
    for (const auto& item : *state.recent) size += item.text.size() + 1;
  std::string out;
  out.reserve(size);
  out += "{\"schema\":";
  out += schema;
  out += ",\"app\":";
  out += app;
  out += ",\"recent\":[";
  if (state.recent) {
    bool first = true;
    for (const auto& item : *state.recent) {
      if (!first) out += ',';
      first = false;
      out += item.text;
    }
  }
  out += "]}";
  return out;
}

// ----- commands -----

std::optional<std::string> state_load(const fs::path& data_folder) {
  for (const char* name : {state_files::kCurrent, state_files::kPrevious}) {
    auto text = read_data_file(data_folder / name);
    if (text && is_json_text(*text)) return text;
  }
  return std::nullopt;
}

Status state_save(ShellContext& ctx, const std::string& label, std::string_view data) {
  auto delta = probe_delta(data);
  if (!delta) return Error{kInvalidData};

  std::lock_guard<std::mutex> lock(ctx.state_lock);
  WrittenState& written = written_state(ctx.data_folder);
  std::lock_guard<std::mutex> written_lock(written.mu);

  const fs::path current = ctx.data_folder / state_files::kCurrent;
  const fs::path previous = ctx.data_folder / state_files::kPrevious;
  const auto current_id = file_id(current);
  const bool known = current_id && written.id == current_id;
  std::optional<StoredState> cached = known ? std::move(written.parsed) : std::nullopt;
  written.parsed.reset();

  // Whether "state.json" is good JSON: only then may it become the previous generation.
  bool current_good = known;
  std::string text;
  std::optional<StoredState> merged;

  if (*delta) {
    json request = json::parse(data, nullptr, false);
    std::vector<std::string> cur = text_elements(member(request, "cur"));
    auto claimed = set_claims(ctx, label, std::move(cur));

    // The base falls back like a load does: a damaged or missing "state.json" leaves the
    // previous generation as the truth.
    std::optional<StoredState> stored = std::move(cached);
    if (!stored && current_id) {
      if (auto raw = read_data_file(current))
        if (auto v = parse_json(*raw)) {
          stored = split_stored_state(std::move(*v));
          current_good = true;
        }
    }
    if (!stored) {
      if (auto raw = read_data_file(previous))
        if (auto v = parse_json(*raw)) stored = split_stored_state(std::move(*v));
    }
    merged = merge_change_form(request, std::move(stored), claimed);
    text = stored_state_text(*merged);
  } else if (!current_good && current_id) {
    auto raw = read_data_file(current);
    current_good = raw && is_json_text(*raw);
  }

  if (current_good) {
    std::error_code ec;
    fs::rename(current, previous, ec);  // a failure only costs the previous generation
  }

  Status st = write_atomic(current, *delta ? std::string_view(text) : data);
  if (!st.ok()) {
    written.id.reset();
    return st;
  }
  written.id = file_id(current);
  written.parsed = std::move(merged);
  return Status::Ok();
}

std::string clean_backup_tag(std::string_view tag) {
  std::string out;
  for (char c : tag) {
    if (out.size() == 40) break;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-') out += c;
  }
  return out;
}

Status state_backup(const fs::path& data_folder, std::string_view data, std::string_view tag) {
  const fs::path folder = data_folder / state_files::kBackupFolder;
  Status st = write_atomic(folder / ("state-" + clean_backup_tag(tag) + ".json"), data);
  if (!st.ok()) return st;

  struct Entry {
    fs::file_time_type at;
    fs::path path;
  };
  std::vector<Entry> entries;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code tec;
    auto at = fs::last_write_time(it->path(), tec);
    entries.push_back({tec ? fs::file_time_type::min() : at, it->path()});
  }
  if (entries.size() <= state_files::kMaxBackups) return Status::Ok();
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.at != b.at ? a.at < b.at : a.path < b.path; });
  for (std::size_t i = 0; i + state_files::kMaxBackups < entries.size(); ++i) {
    std::error_code rec;
    fs::remove(entries[i].path, rec);
  }
  return Status::Ok();
}

void claim(ShellContext& ctx, const std::string& label, std::vector<std::string> ids) {
  ctx.registry.with([&](WindowRegistryData& d) { d.claims[label] = std::move(ids); });
}

std::optional<std::string> claim_owner(ShellContext& ctx, const std::string& label, const std::string& id) {
  return ctx.registry.with([&](WindowRegistryData& d) -> std::optional<std::string> {
    for (const auto& [window, ids] : d.claims)
      if (window != label && std::find(ids.begin(), ids.end(), id) != ids.end()) return window;
    return std::nullopt;
  });
}

}  // namespace tulima
