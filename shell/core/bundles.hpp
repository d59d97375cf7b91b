// The content bundle store: downloaded replacement pages in the folder "bundles", the
// state record that says which one boots, and the trial and rollback around a new one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/command.hpp"
#include "core/result.hpp"

namespace tulima {

inline constexpr const char* kBundleFolder = "bundles";
inline constexpr const char* kBundleStateFile = "state.json";
inline constexpr const char* kAlreadyBuiltIn = "Sudah memakai versi bawaan aplikasi";
inline constexpr const char* kBundleVersionInvalid = "Versi pembaruan tidak valid";
inline constexpr const char* kBundleOlder = "Versi pembaruan lebih lama dari yang sedang dipakai";

// The record in bundles/state.json, members in file order.
struct BundleState {
  std::optional<std::string> active;
  std::optional<std::string> active_sha256;
  std::optional<std::string> previous;
  std::optional<std::string> previous_sha256;
  bool trial = false;
  std::uint32_t attempts = 0;
  std::vector<std::string> bad;
  bool just_updated = false;

  bool operator==(const BundleState&) const = default;
};

// The default state for anything that is not exactly this shape.
BundleState parse_bundle_state(std::string_view text);
// Two-space indented JSON in member order.
std::string bundle_state_text(const BundleState& s);

// Lowercase hexadecimal SHA-256.
std::string sha256_hex(std::string_view bytes);

// Windows whose label starts with "sticky-" run the sticky-note view: they neither use up
// nor confirm a trial.
bool is_sticky_label(std::string_view label);

// Every operation reads the state file afresh and runs under one mutex: the download
// installs from a worker thread while windows boot and confirm on the main loop.
//
// A trial is per process: the first boot of a new bundle in this process counts it, and
// later windows of the same process get the same bundle without counting. A trial left
// unconfirmed by an earlier process is rolled back at the next boot.
//
// The store remembers which bundle it handed to each window, so that a window's report
// (confirm, failed) only ever speaks for the bundle that window runs: a watch that
// belonged to another version never marks the active one bad.
class BundleStore {
 public:
  BundleStore(std::filesystem::path folder, std::string builtin_version);
  BundleStore(const BundleStore&) = delete;
  BundleStore& operator=(const BundleStore&) = delete;

  // The HTML of the bundle window `label` should run, or nullopt for the built-in page.
  std::optional<std::string> boot(const std::string& label);
  // True when this call confirmed a freshly installed bundle, which `label` must run.
  bool confirm(const std::string& label);
  // The boot page's watch of `label` expired: roll back the active bundle when it is the
  // one this window was handed.
  void failed(const std::string& label);
  // The window is gone.
  void forget(const std::string& label);
  // The user's rollback; kAlreadyBuiltIn when no bundle is active.
  Status rollback();
  // Stores verified bytes as version.html and makes them active on trial. Refuses a
  // version that is not a semantic version (it becomes a file name), and one below the
  // active bundle's (an old signed bundle must not come back under a mirror's say-so).
  Status install(const std::string& version, std::string_view bytes);

  struct Info {
    std::string content_version;  // what the page would boot
    bool can_rollback = false;    // a bundle is active
  };
  Info info();
  std::vector<std::string> bad();
  BundleState state();  // as stored now (tests, diagnostics)

  const std::filesystem::path& folder() const { return folder_; }
  const std::string& builtin_version() const { return builtin_; }

 private:
  BundleState load() const;
  Status save(const BundleState& s) const;
  void roll_back(BundleState& s);
  void prune(const BundleState& s) const;
  std::string content_version(const BundleState& s) const;
  bool handed_out(const BundleState& s) const;
  bool runs_active(const std::string& label, const BundleState& s) const;

  std::filesystem::path folder_;
  std::string builtin_;
  std::mutex mu_;
  // The trial this process has already booted: version and digest.
  std::optional<std::pair<std::string, std::string>> trial_in_process_;
  // What boot handed to each window: version and digest (no entry = the built-in page).
  std::map<std::string, std::pair<std::string, std::string>> handed_;
};

}  // namespace tulima
