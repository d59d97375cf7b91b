// The page's settings text ("settings.json") and the application information it asks for
// at start.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/context.hpp"
#include "core/result.hpp"

namespace tulima {

inline constexpr const char* kSettingsFile = "settings.json";

// The file's text unchecked; nullopt when missing, unreadable or not UTF-8.
std::optional<std::string> settings_load(const std::filesystem::path& data_folder);

// Stores `data` as sent when it is one JSON value, else "Data tidak valid".
Status settings_save(const std::filesystem::path& data_folder, std::string_view data);

// {shell_version, content_version, can_rollback, just_updated, os, features}, built afresh.
nlohmann::json app_info(ShellContext& ctx);

}  // namespace tulima
