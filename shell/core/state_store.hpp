// The work-state store: "state.json" with one previous generation, dated backups in
// "cadangan", and the merge of each window's change form into the one stored list.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/context.hpp"
#include "core/result.hpp"

namespace tulima {

namespace state_files {
inline constexpr const char* kCurrent = "state.json";
inline constexpr const char* kPrevious = "state.prev.json";
inline constexpr const char* kBackupFolder = "cadangan";
inline constexpr std::size_t kMaxBackups = 10;
inline constexpr std::size_t kMaxUnclaimed = 40;  // items no window has open
// Work never written to a file ("f" is not 1) exists nowhere else: it is not counted against
// kMaxUnclaimed, only against this bound on the file's growth (the page's own bound).
inline constexpr std::size_t kMaxUnsavedUnclaimed = 200;
}  // namespace state_files

inline constexpr const char* kInvalidData = "Data tidak valid";

// The stored text of "state.json", else of "state.prev.json", when it is one JSON value.
std::optional<std::string> state_load(const std::filesystem::path& data_folder);

// Stores `data` sent by window `label`: a full form byte for byte, a change form
// ({"delta": true, …}) merged into the stored list. Takes the work-state lock.
Status state_save(ShellContext& ctx, const std::string& label, std::string_view data);

// Writes `data` unchecked to cadangan/state-<clean tag>.json and keeps the newest 10 entries.
Status state_backup(const std::filesystem::path& data_folder, std::string_view data, std::string_view tag);

// ASCII letters, digits and "-" of the tag, in order, at most 40.
std::string clean_backup_tag(std::string_view tag);

// Replaces the claims of window `label`.
void claim(ShellContext& ctx, const std::string& label, std::vector<std::string> ids);

// Another window (not `label`) that claims `id`.
std::optional<std::string> claim_owner(ShellContext& ctx, const std::string& label, const std::string& id);

// ----- the merge itself, apart from files and locks -----

// One work item, kept as its compact JSON text so a merge never re-serialises the
// items it only carries over.
struct StateItem {
  std::string id;   // `id` when it is a text, else ""
  double at = 0;    // `at` when it is a number, else 0
  bool in_file = false;  // `f` is 1: the item was written to a file
  std::string text;
};

// A stored state taken apart; `schema` and `app` are compact JSON texts ("null" when
// absent) and `recent` is nullopt when the member is not an array.
struct StoredState {
  std::string schema = "null";
  std::string app = "null";
  std::optional<std::vector<StateItem>> recent;
};

// Both take well-formed JSON text (json_text::valid).
StateItem make_state_item(std::string_view item);
StoredState split_stored_state(std::string_view state);

// Merges a change-form request (well-formed JSON text) into `stored` (nullopt = no stored
// state). `claimed` is the union of every window's claims.
StoredState merge_change_form(std::string_view request, std::optional<StoredState> stored,
                              const std::unordered_set<std::string>& claimed);

// The compact text {"schema":…,"app":…,"recent":[…]} of a merged state.
std::string stored_state_text(const StoredState& state);

}  // namespace tulima
