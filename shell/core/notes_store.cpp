/*
 * Keeps every note as compact JSON text in memory and rewrites "notes.json" whole under the
 * store's mutex. open reads the file with read_whole, and parse_file splits it into notes and
 * settings; note_from_text and read_meta take out id, del, rem and st. A file that cannot be read
 * or is not a notes object is moved aside, and the previous generation is loaded instead. put,
 * remove and merge_cfg change data_ under the lock and then call save_held. save_held first
 * hard-links the current file as the previous copy, then writes the new text with write_atomic.
 */
#include "core/notes_store.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>

#include "core/json_text.hpp"
#include "core/write_atomic.hpp"

namespace tulima {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// Compact output keeps non-ASCII as it is, and invalid UTF-8 is replaced instead of throwing, so
// storing a note never throws over a bad string.
std::string dump(const Json& v) { return v.dump(-1, ' ', false, Json::error_handler_t::replace); }

// The file's bytes, or the errno of the read (a folder in its place counts as EISDIR).
struct ReadOutcome {
  std::optional<std::string> text;
  int err = 0;
};

ReadOutcome read_whole(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {std::nullopt, errno};
  struct stat st {};
  // When fstat fails, st stays zeroed, so S_ISDIR is false and fstat's errno is used. A
  // non-regular file that is not a folder gives the current errno, or EINVAL when that is zero.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int err = S_ISDIR(st.st_mode) ? EISDIR : (errno ? errno : EINVAL);
    ::close(fd);
    return {std::nullopt, err};
  }
  // The buffer starts at the size fstat gave and grows by 64 KiB whenever it fills. Reading goes
  // on until read returns 0, so a file that grew meanwhile is still read whole.
  std::string out(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t got = 0;
  for (;;) {
    if (got == out.size()) out.resize(out.size() + 65536);  // grew since fstat
    const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      ::close(fd);
      return {std::nullopt, err};
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  // Trimmed to the bytes actually read, in case the file shrank.
  out.resize(got);
  return {std::move(out), 0};
}

// What the shell reads from a note's members (text form).
void read_meta(StoredNote& n) {
  // Each repeated key overwrites the earlier one, so the last occurrence wins; each "rem" resets
  // all three reminder fields first.
  for (const auto& [key, value] : json_text::members(n.text)) {
    if (key == "id") {
      n.id = json_text::string_value(value).value_or("");
    } else if (key == "del") {
      n.del = json_text::number_value(value).value_or(0);
    } else if (key == "rem") {
      n.rem_object = json_text::is_object(value);
      n.rem_done = false;
      n.rem_at.reset();
      for (const auto& [k, v] : json_text::members(value)) {
        // Only the literal true marks a reminder done; an "at" that is not a number leaves rem_at
        // empty.
        if (k == "done") n.rem_done = json_text::trim(v) == "true";
        else if (k == "at") n.rem_at = json_text::number_value(v);
      }
    } else if (key == "st") {
      // A non-object or unparsable "st" becomes null, the same rule make_stored_note applies.
      n.st = json_text::is_object(value) ? Json::parse(value, nullptr, false) : Json();
      if (n.st.is_discarded()) n.st = Json();
    }
  }
}

// A note read from the file; nullopt when it is not an object with a valid id.
std::optional<StoredNote> note_from_text(std::string_view span) {
  if (!json_text::is_object(span)) return std::nullopt;
  StoredNote n;
  n.text = json_text::minify(span);
  read_meta(n);
  // Notes without a valid id are dropped from the loaded file one by one; the rest still load.
  if (!is_note_id(n.id)) return std::nullopt;
  return n;
}

// The object text with member `key` set to `value` (inserted in key order when absent;
// a repeated key is written once).
std::string with_member(std::string_view object, const std::string& key, const Json& value) {
  std::string out = "{";
  bool placed = false;
  auto add = [&](const std::string& k, std::string_view v) {
    if (out.size() > 1) out += ',';
    out += dump(Json(k));
    out += ':';
    out += v;
  };
  const std::string text = dump(value);
  for (const auto& [k, v] : json_text::members(object)) {
    // The key goes in before the first member that sorts above it, or in place of the first equal
    // one. Setting "st" in {"id":…,"txt":…} gives id, st, txt. Sorted order holds only if the
    // object was already sorted.
    if (k == key || (!placed && key < k)) {
      if (!placed) add(key, text);
      placed = true;
      // Later repeats of the key are skipped, so it appears once.
      if (k == key) continue;
    }
    add(k, v);
  }
  if (!placed) add(key, text);
  out += '}';
  return out;
}

struct Parsed {
  std::vector<StoredNote> notes;
  Json cfg = Json::object();
};

// A notes file's content; nullopt when the text is not a JSON object (not a notes file).
std::optional<Parsed> parse_file(std::string_view text) {
  // The whole text is checked with json_text::valid before its members are walked.
  if (!json_text::valid(text) || !json_text::is_object(text)) return std::nullopt;
  Parsed p;
  for (const auto& [key, value] : json_text::members(text)) {
    if (key == "notes") {
      // A repeated "notes" key starts the list again, so the last one wins; a non-array value
      // leaves the list empty.
      p.notes.clear();
      if (!json_text::is_array(value)) continue;
      for (std::string_view el : json_text::elements(value))
        if (auto n = note_from_text(el)) p.notes.push_back(std::move(*n));
    } else if (key == "cfg") {
      Json cfg = json_text::is_object(value) ? Json::parse(value, nullptr, false) : Json::object();
      // A cfg that is not an object, or fails to parse, becomes an empty object.
      p.cfg = cfg.is_object() ? std::move(cfg) : Json::object();
    }
  }
  return p;
}

}  // namespace

bool is_note_id(std::string_view id) {
  // Example: "a-1_B" passes, while "", a 41-character id and "a.b" fail; only ASCII letters and
  // digits pass.
  if (id.empty() || id.size() > 40) return false;
  for (char c : id) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::optional<std::int64_t> StoredNote::active_reminder() const {
  if (del > 0 || !rem_object || rem_done || !rem_at) return std::nullopt;
  // Fractions are cut off: an "at" of 1234.9 gives 1234, and 0.5 gives 0, which is refused below.
  const double at = std::trunc(*rem_at);
  if (!(at >= 1) || at > 9.0e15) return std::nullopt;  // also NaN; past 9e15 a double is no whole ms
  return static_cast<std::int64_t>(at);
}

void StoredNote::set_sticky(Json value) {
  // The text takes the value of any type, null included, while the st field holds only an object.
  text = with_member(text, "st", value);
  st = value.is_object() ? std::move(value) : Json();
}

Result<StoredNote> make_stored_note(const Json& note) {
  if (!note.is_object()) return Error{kNoteInvalid};
  const auto id = note.find("id");
  if (id == note.end() || !id->is_string() || !is_note_id(id->get_ref<const std::string&>())) return Error{kNoteInvalid};
  StoredNote n;
  // nlohmann's default object keeps keys sorted, which is the ascending order the header promises
  // for text the shell writes.
  n.text = dump(note);
  // The limit applies to this compact text, so a note of exactly kMaxNoteBytes still passes.
  if (n.text.size() > kMaxNoteBytes) return Error{kNoteTooBig};
  n.id = id->get<std::string>();
  if (const auto d = note.find("del"); d != note.end() && d->is_number()) n.del = d->get<double>();
  if (const auto r = note.find("rem"); r != note.end() && r->is_object()) {
    n.rem_object = true;
    const auto done = r->find("done");
    n.rem_done = done != r->end() && done->is_boolean() && done->get<bool>();
    if (const auto at = r->find("at"); at != r->end() && at->is_number()) n.rem_at = at->get<double>();
  }
  if (const auto s = note.find("st"); s != note.end() && s->is_object()) n.st = *s;
  return n;
}

StoredNote* NotesData::find(std::string_view id) {
  for (auto& n : notes)
    if (n.id == id) return &n;
  return nullptr;
}

std::string notes_lang(const Json& cfg) {
  if (!cfg.is_object()) return "id";
  const auto it = cfg.find("lang");
  if (it != cfg.end() && it->is_string() && (*it == "en" || *it == "ms")) return it->get<std::string>();
  return "id";
}

NotesStore::NotesStore(fs::path folder) : folder_(std::move(folder)), path_(folder_ / notes_files::kFile) {}

std::shared_ptr<NotesStore> NotesStore::open(const fs::path& folder, std::int64_t now) {
  std::shared_ptr<NotesStore> store(new NotesStore(folder));
  NotesData& d = store->data_;
  d.started_at = now;

  ReadOutcome read = read_whole(store->path_);
  std::optional<Parsed> parsed;
  if (read.text) parsed = parse_file(*read.text);
  // The raw text is released once it is parsed; only the parsed notes are kept.
  read.text.reset();
  if (parsed) {
    d.notes = std::move(parsed->notes);
    d.cfg = std::move(parsed->cfg);
    // Set so the first save links this file as the previous copy.
    store->file_good_ = true;
  } else if (read.err != ENOENT) {
    // Unreadable or not a notes file: moved out of the way so no save writes over it.
    NotesAside aside;
    // The name carries the start time: now 5000 gives "notes.rusak-5000.json".
    const std::string name = "notes.rusak-" + std::to_string(now) + ".json";
    // When the rename fails, aside.file stays "", and file_good_ stays false, so this file is
    // never linked as the previous copy.
    if (::rename(store->path_.c_str(), (folder / name).c_str()) == 0) aside.file = name;
    ReadOutcome prev = read_whole(folder / notes_files::kPrevious);
    if (auto good = prev.text ? parse_file(*prev.text) : std::nullopt) {
      d.notes = std::move(good->notes);
      d.cfg = std::move(good->cfg);
      aside.restored = true;
      store->save_held();  // a failure leaves the copy where it is for the next start
    }
    store->aside_ = aside;
  }

  for (const auto& n : d.notes) {
    const auto at = n.active_reminder();
    // A reminder due more than 60 seconds before the start counts as missed. With now 100000, an
    // "at" of 30000 is missed, but 50000 is not.
    if (at && *at < now - 60000) d.missed.push_back(n.id);
  }
  return store;
}

Status NotesStore::save_held() {
  std::string text = "{\"cfg\":" + dump(data_.cfg) + ",\"notes\":[";
  // The reserve counts each note plus a comma, and 16 bytes for the closing part.
  std::size_t size = text.size() + 16;
  for (const auto& n : data_.notes) size += n.text.size() + 1;
  text.reserve(size);
  for (std::size_t i = 0; i < data_.notes.size(); ++i) {
    if (i) text += ',';
    text += data_.notes[i].text;
  }
  text += "],\"v\":1}";

  // The file as it is becomes the last good copy (a link, so nothing is copied).
  if (file_good_) {
    const fs::path tmp = folder_ / notes_files::kPreviousTemp;
    ::unlink(tmp.c_str());
    if (::link(path_.c_str(), tmp.c_str()) == 0 && ::rename(tmp.c_str(), (folder_ / notes_files::kPrevious).c_str()) != 0)
      ::unlink(tmp.c_str());
  }
  Status st = write_atomic(path_, text);
  if (!st) return Error{std::string(kNotesNotSaved) + " " + st.error()};
  // Only a successful write sets file_good_ and clears dirty; on failure data_ keeps the change
  // and dirty stays as it was.
  file_good_ = true;
  data_.dirty = false;
  return {};
}

std::string NotesStore::load_reply(std::int64_t now, bool take_report) {
  std::lock_guard<std::mutex> lock(mu_);
  std::string out = "{";
  // The report goes only to a caller asking for it, and only once in the store's life.
  if (take_report && aside_ && !report_taken_) {
    report_taken_ = true;
    out += "\"aside\":" + dump(Json{{"file", aside_->file}, {"restored", aside_->restored}}) + ",";
  }
  out += "\"cfg\":" + dump(data_.cfg) + ",\"notes\":[";
  std::size_t size = out.size() + 32;
  for (const auto& n : data_.notes) size += n.text.size() + 1;
  out.reserve(size);
  for (std::size_t i = 0; i < data_.notes.size(); ++i) {
    if (i) out += ',';
    out += data_.notes[i].text;
  }
  // The keys come out in ascending order: aside, cfg, notes, now.
  out += "],\"now\":" + std::to_string(now) + "}";
  return out;
}

Result<Json> NotesStore::put(const Json& note) {
  if (!note.is_object()) return Error{kNoteInvalid};
  std::lock_guard<std::mutex> lock(mu_);
  Json incoming = note;
  // The shell owns the window geometry; the page owns `open` and `top`.
  const auto id = incoming.find("id");
  if (id != incoming.end() && id->is_string()) {
    // For a stored note whose "st" is an object, the stored "st" replaces the incoming one, taking
    // only non-null "open" and "top" from it. Stored {"x":10,"open":false} with incoming
    // {"x":0,"open":true} gives {"x":10,"open":true}. New notes keep "st" as sent, and the merged
    // note is what put answers.
    if (StoredNote* old = data_.find(id->get_ref<const std::string&>()); old && old->st.is_object()) {
      Json st = old->st;
      if (const auto in = incoming.find("st"); in != incoming.end() && in->is_object()) {
        for (const char* k : {"open", "top"})
          if (const auto v = in->find(k); v != in->end() && !v->is_null()) st[k] = *v;
      }
      incoming["st"] = std::move(st);
    }
  }
  auto made = make_stored_note(incoming);
  if (!made) return Error{made.error()};
  // Replacement keeps the note's position. Other notes with the same id, which a loaded file may
  // hold, get their id cleared and are erased; the replacement keeps its valid id.
  if (StoredNote* old = data_.find(made.value().id)) {
    *old = std::move(made).value();
    for (auto& n : data_.notes)  // a repeated id from an older file goes with the replacement
      if (&n != old && n.id == old->id) n.id.clear();
    std::erase_if(data_.notes, [](const StoredNote& n) { return n.id.empty(); });
  } else {
    // The cap applies only to new ids, so replacing a note never fails on the count.
    if (data_.notes.size() >= kMaxNotes) return Error{kTooManyNotes};
    data_.notes.push_back(std::move(made).value());
  }
  // On a failed write the change stays in memory.
  if (Status st = save_held(); !st) return Error{st.error()};
  return incoming;
}

Status NotesStore::remove(const std::string& id) {
  std::lock_guard<std::mutex> lock(mu_);
  // An unknown id changes nothing but still rewrites the file.
  std::erase_if(data_.notes, [&](const StoredNote& n) { return n.id == id; });
  std::erase(data_.ringing, id);
  return save_held();
}

Result<std::string> NotesStore::merge_cfg(const Json& cfg) {
  if (!cfg.is_object()) return Error{kSettingsInvalid};
  std::lock_guard<std::mutex> lock(mu_);
  // Top-level keys are replaced whole: {"lang":"en"} over {"lang":"id","x":1} gives
  // {"lang":"en","x":1}.
  for (const auto& [k, v] : cfg.items()) data_.cfg[k] = v;
  if (Status st = save_held(); !st) return Error{st.error()};
  return notes_lang(data_.cfg);
}

Status NotesStore::flush() {
  std::lock_guard<std::mutex> lock(mu_);
  return data_.dirty ? save_held() : Status{};
}

std::optional<NotesAside> NotesStore::aside() const {
  std::lock_guard<std::mutex> lock(mu_);
  return aside_;
}

}  // namespace tulima
