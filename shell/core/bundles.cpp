/*
 * Keeps the record of which downloaded page boots, and runs the trial and rollback around a newly
 * installed one. The store's operations take the mutex, read state.json afresh, change the record
 * and write it back through write_atomic, so the file holds the shared state; only
 * trial_in_process_ and handed_ live in memory. install writes version.html and opens a trial;
 * boot counts that trial once per process, checks the file against its recorded digest and
 * remembers what each window got; confirm and failed use that memory to end the trial or roll it
 * back. After a change, prune deletes every page file but the active and previous ones.
 */
#include "core/bundles.hpp"

#include <sodium.h>

#include <algorithm>
#include <limits>
#include <system_error>

#include "core/data_file.hpp"
#include "core/semver.hpp"
#include "core/write_atomic.hpp"

namespace tulima {
namespace fs = std::filesystem;

namespace {

// Reads an optional text member: absent or null → nullopt. False when of another type.
bool read_text(const Json& obj, const char* name, std::optional<std::string>& out) {
  auto it = obj.find(name);
  if (it == obj.end() || it->is_null()) return true;
  // A present member of another type fails the whole record instead of counting as absent.
  if (!it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

// Unlike read_text, an absent member is a failure too: both flags must be present as booleans.
bool read_bool(const Json& obj, const char* name, bool& out) {
  auto it = obj.find(name);
  if (it == obj.end() || !it->is_boolean()) return false;
  out = it->get<bool>();
  return true;
}

Json text_or_null(const std::optional<std::string>& s) { return s ? Json(*s) : Json(); }

}  // namespace

BundleState parse_bundle_state(std::string_view text) {
  Json v = Json::parse(text, nullptr, false);
  BundleState s;
  // Returning {} rather than s drops anything read so far, so a corrupt file acts as if no bundle
  // were installed.
  if (v.is_discarded() || !v.is_object()) return {};
  if (!read_text(v, "active", s.active) || !read_text(v, "active_sha256", s.active_sha256) ||
      !read_text(v, "previous", s.previous) || !read_text(v, "previous_sha256", s.previous_sha256) ||
      !read_bool(v, "trial", s.trial) || !read_bool(v, "just_updated", s.just_updated))
    return {};
  auto attempts = v.find("attempts");
  // A negative or fractional value fails is_number_unsigned; 4294967296 fails the range check.
  if (attempts == v.end() || !attempts->is_number_unsigned() ||
      attempts->get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max())
    return {};
  s.attempts = attempts->get<std::uint32_t>();
  auto bad = v.find("bad");
  // bad must be present even when empty, and one non-text entry rejects the whole record.
  if (bad == v.end() || !bad->is_array()) return {};
  for (const auto& e : *bad) {
    if (!e.is_string()) return {};
    s.bad.push_back(e.get<std::string>());
  }
  return s;
}

std::string bundle_state_text(const BundleState& s) {
  nlohmann::ordered_json out;
  out["active"] = text_or_null(s.active);
  out["active_sha256"] = text_or_null(s.active_sha256);
  out["previous"] = text_or_null(s.previous);
  out["previous_sha256"] = text_or_null(s.previous_sha256);
  out["trial"] = s.trial;
  out["attempts"] = s.attempts;
  out["bad"] = s.bad;
  out["just_updated"] = s.just_updated;
  // The replace handler substitutes invalid UTF-8 in a text member instead of throwing, so
  // building the text does not fail on content.
  return out.dump(2, ' ', false, Json::error_handler_t::replace);
}

std::string sha256_hex(std::string_view bytes) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  // Two characters per digest byte plus the terminator sodium_bin2hex writes: 32 bytes give 64
  // characters.
  char hex[2 * crypto_hash_sha256_BYTES + 1];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);  // lowercase
  return hex;
}

bool is_sticky_label(std::string_view label) { return label.starts_with("sticky-"); }

BundleStore::BundleStore(fs::path folder, std::string builtin_version)
    : folder_(std::move(folder)), builtin_(std::move(builtin_version)) {}

// A missing or unreadable file gives the default state: no bundle, no trial.
BundleState BundleStore::load() const {
  auto text = read_data_file(folder_ / kBundleStateFile);
  return text ? parse_bundle_state(*text) : BundleState{};
}

Status BundleStore::save(const BundleState& s) const {
  return write_atomic(folder_ / kBundleStateFile, bundle_state_text(s));
}

// The active version counts only when newer than the built-in one; with active 1.2.0 and built-in
// 1.3.0 this reports 1.3.0.
std::string BundleStore::content_version(const BundleState& s) const {
  return s.active && version_greater(*s.active, builtin_) ? *s.active : builtin_;
}

// Matches version and digest, so a reinstall of the same version with other bytes is a new trial
// not yet counted.
bool BundleStore::handed_out(const BundleState& s) const {
  return trial_in_process_ && s.active && s.active_sha256 && trial_in_process_->first == *s.active &&
         trial_in_process_->second == *s.active_sha256;
}

// A window with no entry (built-in page) or one handed an older pair never speaks for the active
// bundle.
bool BundleStore::runs_active(const std::string& label, const BundleState& s) const {
  const auto it = handed_.find(label);
  return it != handed_.end() && s.active && s.active_sha256 && it->second.first == *s.active &&
         it->second.second == *s.active_sha256;
}

// Marks the active version bad once, makes previous active and empties previous, so a second
// rollback ends on the built-in page.
void BundleStore::roll_back(BundleState& s) {
  if (s.active && std::find(s.bad.begin(), s.bad.end(), *s.active) == s.bad.end()) s.bad.push_back(*s.active);
  s.active = std::exchange(s.previous, std::nullopt);
  s.active_sha256 = std::exchange(s.previous_sha256, std::nullopt);
  s.trial = false;
  s.just_updated = false;
  s.attempts = 0;
  trial_in_process_.reset();
  (void)save(s);
}

void BundleStore::prune(const BundleState& s) const {
  std::error_code ec;
  // A listing error ends the loop and each removal's error is dropped, so pruning is best effort.
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    // Only .html files are candidates, so state.json stays.
    if (name.size() < 5 || !name.ends_with(".html")) continue;
    if ((s.active && name == *s.active + ".html") || (s.previous && name == *s.previous + ".html")) continue;
    std::error_code rec;
    fs::remove(it->path(), rec);
  }
}

std::optional<std::string> BundleStore::boot(const std::string& label) {
  std::lock_guard<std::mutex> lock(mu_);
  handed_.erase(label);  // until this boot hands it something, the window runs the built-in page
  BundleState s = load();
  // An earlier process booted this trial and never confirmed it.
  if (s.trial && s.attempts != 0 && !handed_out(s)) roll_back(s);
  if (!s.active) return std::nullopt;

  // Drops the active bundle and its trial but keeps previous; it adds nothing to bad, which
  // callers do themselves when the bundle is at fault.
  auto clear_active = [&] {
    s.active.reset();
    s.active_sha256.reset();
    s.trial = false;
    s.attempts = 0;
    trial_in_process_.reset();
    (void)save(s);
    prune(s);
  };

  // A built-in page at least as new retires the bundle; that is no fault of the bundle.
  if (!version_greater(*s.active, builtin_)) {
    clear_active();
    return std::nullopt;
  }

  // Without a recorded digest the file cannot be told from a changed one: not booted.
  auto bytes = read_data_file(folder_ / (*s.active + ".html"));
  // The file must exist, match the digest recorded at install and be valid UTF-8; a miss marks the
  // version bad until it is installed again.
  bool usable = bytes && s.active_sha256 && *s.active_sha256 == sha256_hex(*bytes) && is_utf8(*bytes);
  if (!usable) {
    if (std::find(s.bad.begin(), s.bad.end(), *s.active) == s.bad.end()) s.bad.push_back(*s.active);
    clear_active();
    return std::nullopt;
  }

  // Only the first non-sticky boot of an uncounted trial counts it and pins it to this process;
  // later windows find attempts 1 with handed_out true and skip the rollback above. A sticky
  // window gets the page but leaves the trial uncounted.
  if (s.trial && s.attempts == 0 && !is_sticky_label(label)) {
    s.attempts = 1;
    trial_in_process_.emplace(*s.active, *s.active_sha256);
    (void)save(s);
  }
  // Recorded whether or not a trial is open, so confirm and failed can match this window against
  // the active pair.
  handed_[label] = {*s.active, *s.active_sha256};
  return bytes;
}

bool BundleStore::confirm(const std::string& label) {
  // A sticky window never confirms, even when it runs the active bundle.
  if (is_sticky_label(label)) return false;
  std::lock_guard<std::mutex> lock(mu_);
  BundleState s = load();
  // Nothing pending: neither a fresh install nor an open trial.
  if (!s.just_updated && !s.trial) return false;
  // Only a window running the new bundle can confirm it: a page that started before the
  // install, or on the built-in page, has not run it. (With no bundle active there is
  // nothing to confirm, only a stale flag to clear.)
  if (s.active && !runs_active(label, s)) return false;
  // True only for a fresh install; with no active bundle the flags are cleared and false is
  // returned.
  bool confirmed = s.just_updated && s.active;
  s.trial = false;
  s.just_updated = false;
  s.attempts = 0;
  trial_in_process_.reset();
  (void)save(s);
  return confirmed;
}

void BundleStore::failed(const std::string& label) {
  std::lock_guard<std::mutex> lock(mu_);
  BundleState s = load();
  // A window on an older or built-in page does nothing here, so its expired watch cannot mark the
  // current bundle bad.
  if (runs_active(label, s)) roll_back(s);
}

void BundleStore::forget(const std::string& label) {
  std::lock_guard<std::mutex> lock(mu_);
  handed_.erase(label);
}

Status BundleStore::rollback() {
  std::lock_guard<std::mutex> lock(mu_);
  BundleState s = load();
  if (!s.active) return Error{kAlreadyBuiltIn};
  roll_back(s);
  return Status::Ok();
}

Status BundleStore::install(const std::string& version, std::string_view bytes) {
  // Checked before any disk access, since the version becomes the file name.
  if (!parse_version(version)) return Error{kBundleVersionInvalid};
  // Held across the file write too: a prune running meanwhile would delete the new file
  // before the state names it.
  std::lock_guard<std::mutex> lock(mu_);
  BundleState s = load();
  // An equal version passes, so the active version can be reinstalled; its file and digest are
  // replaced.
  if (s.active && version_greater(*s.active, version)) return Error{kBundleOlder};
  if (Status st = write_atomic(folder_ / (version + ".html"), bytes); !st.ok()) return st;
  // Reinstalling the active version keeps the older previous instead of pointing previous at
  // itself.
  if (s.active != version) {
    s.previous = std::move(s.active);
    s.previous_sha256 = std::move(s.active_sha256);
  }
  s.active = version;
  s.active_sha256 = sha256_hex(bytes);
  s.trial = true;
  s.just_updated = true;
  s.attempts = 0;
  // A version once marked bad becomes bootable again when installed afresh.
  std::erase(s.bad, version);
  trial_in_process_.reset();
  if (Status st = save(s); !st.ok()) return st;
  // Runs only after the state names the new file, so version.html and the bundle just moved to
  // previous survive.
  prune(s);
  return Status::Ok();
}

BundleStore::Info BundleStore::info() {
  std::lock_guard<std::mutex> lock(mu_);
  BundleState s = load();
  // can_rollback follows active alone, whatever version content_version reports.
  return {content_version(s), s.active.has_value()};
}

std::vector<std::string> BundleStore::bad() {
  std::lock_guard<std::mutex> lock(mu_);
  return load().bad;
}

BundleState BundleStore::state() {
  std::lock_guard<std::mutex> lock(mu_);
  return load();
}

}  // namespace tulima
