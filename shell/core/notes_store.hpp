// The notes store: every note and the notes settings in memory, "notes.json" rewritten
// whole after each change. Notes are kept as their compact JSON text (a store of pictures
// runs to tens of megabytes, which a JSON tree would parse and print again on every
// change); the few members the shell reads are taken out when a note is stored.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/result.hpp"

namespace tulima {

namespace notes_files {
inline constexpr const char* kFile = "notes.json";
// The generation before the last write: what a damaged "notes.json" is restored from.
inline constexpr const char* kPrevious = "notes.prev.json";
inline constexpr const char* kPreviousTemp = "notes.prev.tmp";
}  // namespace notes_files

inline constexpr std::size_t kMaxNotes = 5000;
inline constexpr std::size_t kMaxNoteBytes = 8388608;  // one note as compact JSON

inline constexpr const char* kNoteInvalid = "Catatan tidak valid";
inline constexpr const char* kTooManyNotes = "Jumlah catatan sudah maksimum";
inline constexpr const char* kNoteTooBig = "Catatan terlalu besar (gambar terlalu banyak)";
inline constexpr const char* kNotesNotSaved = "Catatan tidak bisa disimpan:";
inline constexpr const char* kSettingsInvalid = "Pengaturan tidak valid";

// 1–40 characters of A–Z, a–z, 0–9, "_" and "-".
bool is_note_id(std::string_view id);

// One stored note: its text and what the shell reads from it.
struct StoredNote {
  std::string id;
  std::string text;  // compact JSON, object keys in ascending byte order when the shell wrote it
  double del = 0;    // `del` when it is a number, else 0
  bool rem_object = false;
  bool rem_done = false;
  std::optional<double> rem_at;
  nlohmann::json st;  // `st` when it is an object, else null

  // `at` of the active reminder: none in the trash, without a reminder object or when it is
  // done; else `rem.at` as whole milliseconds when that is at least 1.
  std::optional<std::int64_t> active_reminder() const;
  // Replaces the sticky-window state (an object, or null) in the text and here.
  void set_sticky(nlohmann::json value);
};

// A note object taken into the store; kNoteInvalid or kNoteTooBig when it cannot be.
Result<StoredNote> make_stored_note(const nlohmann::json& note);

// A "notes.json" that could not be read, kept aside under a dated name.
struct NotesAside {
  std::string file;       // the name it was given in the data folder ("" when it could not be moved)
  bool restored = false;  // the notes came back from the last good copy
};

// Everything behind the store's lock.
struct NotesData {
  std::vector<StoredNote> notes;       // store order: new notes at the end, a replaced one in place
  nlohmann::json cfg = nlohmann::json::object();
  std::vector<std::string> ringing;    // alarms ringing now, in firing order
  std::vector<std::string> missed;     // reminders that fell due while the shell was not running
  std::set<std::pair<std::string, std::int64_t>> fired;  // (id, reminder time) already rung
  std::int64_t started_at = 0;
  std::set<std::string> missed_waiting;  // hidden editor windows that asked before `missed` could go to them
  bool dirty = false;                  // changed (a sticky window moved) and not written yet

  StoredNote* find(std::string_view id);
};

class NotesStore {
 public:
  // Loads "notes.json" of `folder`; `now` is the start time. A file that is missing starts
  // an empty store. One that cannot be read or is not a notes file is moved aside to
  // "notes.rusak-<now>.json" and the store starts from the last good copy, written back at
  // once, or empty when there is none: nothing the user had is written over.
  static std::shared_ptr<NotesStore> open(const std::filesystem::path& folder, std::int64_t now);

  // Runs f(data, save) under the lock; `save()` writes the file (only call it inside f).
  // f must be short and must not call out (no windows, no events).
  template <class F>
  auto with(F&& f) {
    std::lock_guard<std::mutex> lock(mu_);
    return f(data_, [this] { return save_held(); });
  }

  // notes_load's answer as JSON text: {aside?, cfg, notes, now}. `take_report` hands the
  // aside report over (once).
  std::string load_reply(std::int64_t now, bool take_report);

  // note_put: the shell keeps its own window geometry in `st`, then the note is stored
  // (replaced in place, or appended) and the file written. On a write failure the note stays
  // in memory and the error is returned. Answers the stored note.
  Result<nlohmann::json> put(const nlohmann::json& note);
  // note_del: every note with that id goes, and its alarm stops ringing.
  Status remove(const std::string& id);
  // notes_cfg: the keys given replace theirs; the others stay. Answers the language.
  Result<std::string> merge_cfg(const nlohmann::json& cfg);
  // Writes the file when something changed without being written.
  Status flush();

  std::optional<NotesAside> aside() const;
  const std::filesystem::path& path() const { return path_; }

 private:
  explicit NotesStore(std::filesystem::path folder);
  Status save_held();

  mutable std::mutex mu_;
  std::filesystem::path folder_, path_;
  NotesData data_;
  std::optional<NotesAside> aside_;
  bool report_taken_ = false;
  bool file_good_ = false;  // "notes.json" holds what this store read or wrote
};

// "en" or "ms" when `lang` in cfg is exactly that, else "id".
std::string notes_lang(const nlohmann::json& cfg);

}  // namespace tulima
