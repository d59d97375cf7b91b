/*
 * Keeps the work state of one data folder. Loads read the current file and fall back to the
 * previous generation. Saves write a full form byte for byte or merge a change form into the
 * stored list. Backups are written under a cleaned tag and the oldest are trimmed, and each
 * window's claims are recorded in the registry. A save holds the context's state lock and then the
 * folder's WrittenState lock, and reuses the parse cached by this process's last merge while the
 * file's stat identity is unchanged. Before every write a well-formed current file is renamed to
 * the previous one, and the union of all claims shields items from clearing and trimming.
 */
#include "core/state_store.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <system_error>

#include "core/data_file.hpp"
#include "core/json_text.hpp"
#include "core/write_atomic.hpp"

namespace tulima {
namespace fs = std::filesystem;

namespace {

// ----- what this process last wrote, so a save need not re-read it -----

struct FileId {
  // Equality with the identity recorded after this process's last write is taken to mean the file
  // still holds exactly that text.
  dev_t dev;
  ino_t ino;
  off_t size;
  long long sec, nsec;
  bool operator==(const FileId&) const = default;
};

// nullopt when stat fails or the path is not a regular file, so a missing file never matches a
// recorded identity.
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
  // Set only after a change-form save, and moved out at the start of every save, so it is empty
  // until that save's write succeeds.
  std::optional<StoredState> parsed;
};

// Keyed by the lexically normalised path, so "a/./b" and "a/b" share one entry. The returned
// reference stays valid after the static lock is released because map nodes keep their address and
// no entry is erased.
WrittenState& written_state(const fs::path& data_folder) {
  static std::mutex mu;
  static std::map<std::string, WrittenState> by_folder;  // nodes never move or go away
  std::lock_guard<std::mutex> lock(mu);
  return by_folder[data_folder.lexically_normal().string()];
}

// Replaces this window's claims and collects the union in one registry call, so the merge sees the
// new claims together with every other window's.
std::unordered_set<std::string> set_claims(ShellContext& ctx, const std::string& label, std::vector<std::string> ids) {
  return ctx.registry.with([&](WindowRegistryData& d) {
    d.claims[label] = std::move(ids);
    std::unordered_set<std::string> all;
    for (const auto& [_, list] : d.claims) all.insert(list.begin(), list.end());
    return all;
  });
}

// The text elements of an array value (others skipped); empty when it is not an array.
std::vector<std::string> text_elements(std::optional<std::string_view> v) {
  std::vector<std::string> out;
  if (!v) return out;
  for (auto e : json_text::elements(*v))
    if (auto t = json_text::string_value(e)) out.push_back(std::move(*t));
  return out;
}

// An absent member becomes the text "null", so schema and app always hold one JSON value.
std::string compact_or_null(std::optional<std::string_view> v) { return v ? json_text::minify(*v) : "null"; }

}  // namespace

// ----- the merge -----

StateItem make_state_item(std::string_view item) {
  StateItem out;
  if (auto id = json_text::member(item, "id")) out.id = json_text::string_value(*id).value_or("");
  if (auto at = json_text::member(item, "at")) out.at = json_text::number_value(*at).value_or(0);
  // The optional is compared with 1.0, so a missing or non-numeric "f" leaves the item counted as
  // not in a file.
  if (auto f = json_text::member(item, "f")) out.in_file = json_text::number_value(*f) == 1.0;
  out.text = json_text::minify(item);
  return out;
}

StoredState split_stored_state(std::string_view state) {
  StoredState out;
  out.schema = compact_or_null(json_text::member(state, "schema"));
  out.app = compact_or_null(json_text::member(state, "app"));
  if (auto recent = json_text::member(state, "recent"); recent && json_text::is_array(*recent)) {
    std::vector<StateItem> items;
    for (auto item : json_text::elements(*recent)) items.push_back(make_state_item(item));
    out.recent = std::move(items);
  }
  return out;
}

StoredState merge_change_form(std::string_view request, std::optional<StoredState> stored,
                              const std::unordered_set<std::string>& claimed) {
  StoredState out;
  out.schema = compact_or_null(json_text::member(request, "schema"));
  // The app member always comes from the stored state; a change form cannot set it.
  out.app = stored ? stored->app : "null";

  // A missing schema and a null one are the same here: the merged form stores a missing
  // schema as null, and a window that sends none must not wipe the list on every save.
  std::vector<StateItem> list;
  // The stored list survives only when both schemas compare equal. For example, a stored schema 2
  // against a request schema 3 starts from an empty list.
  if (stored && stored->recent && json_text::equal(stored->schema, out.schema)) list = std::move(*stored->recent);

  std::vector<StateItem> incoming;
  if (auto recent = json_text::member(request, "recent"))
    for (auto item : json_text::elements(*recent)) incoming.push_back(make_state_item(item));

  std::unordered_set<std::string> gone;
  // Incoming ids count as gone, so an incoming item replaces the stored item with the same id
  // instead of adding a second copy.
  for (const auto& item : incoming) gone.insert(item.id);
  for (auto& id : text_elements(json_text::member(request, "drop"))) gone.insert(std::move(id));
  auto clear_member = json_text::member(request, "clear");
  // Only the literal true (after trimming) clears; "clear": 1 does nothing.
  const bool clear = clear_member && json_text::trim(*clear_member) == "true";

  std::erase_if(list, [&](const StateItem& item) {
    // A clear removes every unclaimed stored item, but a claimed item still goes when it is
    // dropped or replaced.
    return gone.contains(item.id) || (clear && !claimed.contains(item.id));
  });
  for (auto& item : incoming) list.push_back(std::move(item));

  // Newest first by "at". The sort is stable, so with equal times stored items stay ahead of
  // incoming ones.
  std::stable_sort(list.begin(), list.end(), [](const StateItem& a, const StateItem& b) { return a.at > b.at; });

  // Past the bound, items kept in a file go; work that exists only here stays (up to its own bound).
  std::size_t in_file = 0, unsaved = 0;
  std::erase_if(list, [&](const StateItem& item) {
    if (claimed.contains(item.id)) return false;
    // Counting runs in the sorted order, so the newest are kept. With 45 unclaimed in-file items,
    // the 41st to 45th go. Claimed items count against neither bound.
    return item.in_file ? ++in_file > state_files::kMaxUnclaimed : ++unsaved > state_files::kMaxUnsavedUnclaimed;
  });

  out.recent = std::move(list);
  return out;
}

std::string stored_state_text(const StoredState& state) {
  const std::string& schema = state.schema;
  const std::string& app = state.app;
  // The 40 covers the fixed keys and brackets, and each item adds one for its comma.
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
  // A nullopt list is written as an empty array.
  out += "]}";
  return out;
}

// ----- commands -----

std::optional<std::string> state_load(const fs::path& data_folder) {
  // A file that is unreadable or not one JSON value falls through to the previous generation.
  for (const char* name : {state_files::kCurrent, state_files::kPrevious}) {
    auto text = read_data_file(data_folder / name);
    if (text && is_json_text(*text)) return text;
  }
  return std::nullopt;
}

Status state_save(ShellContext& ctx, const std::string& label, std::string_view data) {
  bool delta = false;
  // The check also reports whether the text is a change form, and bad input is refused before any
  // lock is taken.
  if (!json_text::valid(data, &delta)) return Error{kInvalidData};

  std::lock_guard<std::mutex> lock(ctx.state_lock);
  WrittenState& written = written_state(ctx.data_folder);
  std::lock_guard<std::mutex> written_lock(written.mu);

  const fs::path current = ctx.data_folder / state_files::kCurrent;
  const fs::path previous = ctx.data_folder / state_files::kPrevious;
  const auto current_id = file_id(current);
  const bool known = current_id && written.id == current_id;
  std::optional<StoredState> cached = known ? std::move(written.parsed) : std::nullopt;
  // Cleared before anything can fail, so an error path never leaves a parse that the next save
  // would trust.
  written.parsed.reset();

  // Whether "state.json" is good JSON: only then may it become the previous generation.
  bool current_good = known;
  std::string text;
  std::optional<StoredState> merged;

  if (delta) {
    std::vector<std::string> cur = text_elements(json_text::member(data, "cur"));
    // The change form's "cur" list becomes this window's claims before the merge uses the union.
    auto claimed = set_claims(ctx, label, std::move(cur));

    // The base falls back like a load does: a damaged or missing "state.json" leaves the
    // previous generation as the truth.
    std::optional<StoredState> stored = std::move(cached);
    if (!stored && current_id) {
      if (auto raw = read_data_file(current); raw && json_text::valid(*raw)) {
        stored = split_stored_state(*raw);
        current_good = true;
      }
    }
    if (!stored) {
      if (auto raw = read_data_file(previous); raw && json_text::valid(*raw)) stored = split_stored_state(*raw);
    }
    merged = merge_change_form(data, std::move(stored), claimed);
    text = stored_state_text(*merged);
  } else if (!current_good && current_id) {
    auto raw = read_data_file(current);
    current_good = raw && is_json_text(*raw);
  }

  if (current_good) {
    std::error_code ec;
    // Only a good current file is rotated, so a damaged one never replaces a good previous
    // generation.
    fs::rename(current, previous, ec);  // a failure only costs the previous generation
  }

  Status st = write_atomic(current, delta ? std::string_view(text) : data);
  if (!st.ok()) {
    // With the identity forgotten, the next save reads the file instead of trusting the cache.
    written.id.reset();
    return st;
  }
  written.id = file_id(current);
  // merged is nullopt for a full form, so only a merge leaves a cached parse.
  written.parsed = std::move(merged);
  return Status::Ok();
}

std::string clean_backup_tag(std::string_view tag) {
  std::string out;
  for (char c : tag) {
    // The cap counts kept characters; skipped ones do not use up the 40.
    if (out.size() == 40) break;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-') out += c;
  }
  return out;
}

Status state_backup(const fs::path& data_folder, std::string_view data, std::string_view tag) {
  const fs::path folder = data_folder / state_files::kBackupFolder;
  // A tag that cleans to nothing gives "state-.json", and a repeated tag overwrites its file. The
  // new backup is written first, so it counts in the trim below.
  Status st = write_atomic(folder / ("state-" + clean_backup_tag(tag) + ".json"), data);
  if (!st.ok()) return st;

  struct Entry {
    fs::file_time_type at;
    fs::path path;
  };
  std::vector<Entry> entries;
  std::error_code ec;
  // A listing error ends the scan early, and every entry in the folder is counted, whatever its
  // name.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code tec;
    auto at = fs::last_write_time(it->path(), tec);
    // An entry whose time cannot be read sorts as the oldest and is removed first.
    entries.push_back({tec ? fs::file_time_type::min() : at, it->path()});
  }
  if (entries.size() <= state_files::kMaxBackups) return Status::Ok();
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.at != b.at ? a.at < b.at : a.path < b.path; });
  // Oldest first, so the loop removes all but the newest kMaxBackups. For example, with 13 entries
  // it removes indices 0 to 2. Removal errors are ignored.
  for (std::size_t i = 0; i + state_files::kMaxBackups < entries.size(); ++i) {
    std::error_code rec;
    fs::remove(entries[i].path, rec);
  }
  return Status::Ok();
}

void claim(ShellContext& ctx, const std::string& label, std::vector<std::string> ids) {
  // Unlike set_claims, this only replaces the list and computes no union.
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
