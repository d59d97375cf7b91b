// The one record every shell command receives. Built once during setup.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/registry.hpp"
#include "platform/platform.hpp"

namespace tulima {

class BundleStore;  // core/bundles.hpp
class GrantStore;   // core/files.hpp: paths "Simpan" may write to, kept in the data folder
class NotesStore;   // core/notes_store.hpp

struct BuildConfig {
  std::string app_id = "id.tulima.app";
  std::string shell_version = "1.0.0";
  std::string content_version = "2.6.0";
  // Updates (core/updates.hpp): the server's https origin, the bundle key (32-byte Ed25519,
  // standard base64) and the installer key (minisign public key; base64 of its two-line
  // file). An empty key means this build offers no update of that kind.
  std::string update_origin;
  std::string bundle_key;
  std::string installer_key;
};

// Close requests the pages have not taken in yet, and the quit sequence (core/lifecycle.hpp).
struct LifecycleState {
  struct Asked {
    std::uint64_t id;          // which request: a late timer of an earlier one is ignored
    bool asking_user = false;  // the wait-or-close question is on screen
  };
  std::mutex mu;  // short map operations only; never held while calling the platform
  std::map<std::string, Asked> unanswered;  // label → the close request the page has not answered
  std::uint64_t next_id = 1;
  bool quitting = false;  // set by the quit sequence, cleared by quit_cancel
  bool winding_up = false;  // no editor window left: the sticky windows were asked to close
  bool finished = false;  // the stores are flushed and the loop is ending
  bool restart = false;   // a new shell was installed: start it once this quit has finished
};

struct ShellContext {
  Platform& platform;
  BuildConfig config;
  std::filesystem::path data_folder;
  WindowRegistry registry;
  LastFolder last_folder;
  std::shared_ptr<BundleStore> bundles;
  std::shared_ptr<GrantStore> write_grants;
  std::shared_ptr<NotesStore> notes;  // set by setup; the "notes" feature exists only with it
  std::vector<std::string> device_ids;
  std::atomic<bool> just_updated{false};
  std::mutex state_lock;     // the work-state lock: held for a whole state_save
  std::mutex settings_lock;  // held for a whole settings_save
  std::mutex backup_lock;    // held for a whole state_backup (its write and the pruning)
  std::atomic<std::uint32_t> window_counter{1};
  LifecycleState lifecycle;

  ShellContext(Platform& p, std::filesystem::path data) : platform(p), data_folder(std::move(data)) {}
};

}  // namespace tulima
