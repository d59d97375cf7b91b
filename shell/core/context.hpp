// The one record every shell command receives. Built once during setup.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/registry.hpp"
#include "platform/platform.hpp"

namespace tulima {

class BundleStore;  // core/bundles.hpp
class GrantStore;   // core/files.hpp: paths "Simpan" may write to, kept in the data folder

struct BuildConfig {
  std::string app_id = "id.tulima.app";
  std::string shell_version = "1.0.0";
  std::string content_version = "2.6.0";
};

struct ShellContext {
  Platform& platform;
  BuildConfig config;
  std::filesystem::path data_folder;
  WindowRegistry registry;
  LastFolder last_folder;
  std::shared_ptr<BundleStore> bundles;
  std::shared_ptr<GrantStore> write_grants;
  std::vector<std::string> device_ids;
  std::atomic<bool> just_updated{false};
  std::mutex state_lock;  // the work-state lock: held for a whole state_save
  std::atomic<std::uint32_t> window_counter{1};

  ShellContext(Platform& p, std::filesystem::path data) : platform(p), data_folder(std::move(data)) {}
};

}  // namespace tulima
