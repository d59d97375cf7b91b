// Per-window bookkeeping behind one lock. Hold the lock only for short map operations:
// never across a dialog, a user-file read or write, or window creation.
#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tulima {

struct WindowRegistryData {
  std::map<std::string, std::vector<std::string>> claims;                   // label → work-item ids
  std::map<std::string, std::vector<std::filesystem::path>> pending_files;  // label → paths
  std::map<std::string, std::vector<std::filesystem::path>> read_grants;    // label → paths (one read each)
  std::map<std::string, std::string> bound_paths;                          // generic path text → item id
};

class WindowRegistry {
 public:
  // Runs f with the data under the lock; f must be short and must not call out.
  template <class F>
  auto with(F&& f) {
    std::lock_guard<std::mutex> lock(mu_);
    return f(data_);
  }

 private:
  std::mutex mu_;
  WindowRegistryData data_;
};

// Where the dialogs start; its own lock, never held together with the registry's.
class LastFolder {
 public:
  std::optional<std::filesystem::path> get() const {
    std::lock_guard<std::mutex> lock(mu_);
    return folder_;
  }
  void set(std::optional<std::filesystem::path> f) {
    std::lock_guard<std::mutex> lock(mu_);
    folder_ = std::move(f);
  }

 private:
  mutable std::mutex mu_;
  std::optional<std::filesystem::path> folder_;
};

}  // namespace tulima
