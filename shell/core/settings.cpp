/*
 * Reads and writes the page's settings file in the data folder and builds the application
 * information answer. Settings text passes through unparsed: loading checks only that it is UTF-8,
 * and saving checks that it is one JSON value before writing it through write_atomic.
 */
#include "core/settings.hpp"

#include "core/bundles.hpp"
#include "core/data_file.hpp"
#include "core/state_store.hpp"
#include "core/write_atomic.hpp"

namespace tulima {

std::optional<std::string> settings_load(const std::filesystem::path& data_folder) {
  auto text = read_data_file(data_folder / kSettingsFile);
  if (!text || !is_utf8(*text)) return std::nullopt;
  return text;
}

Status settings_save(const std::filesystem::path& data_folder, std::string_view data) {
  if (!is_json_text(data)) return Error{kInvalidData};
  return write_atomic(data_folder / kSettingsFile, data);
}

nlohmann::json app_info(ShellContext& ctx) {
  std::string content = ctx.config.content_version;
  bool can_rollback = false;
  // Bundle information overrides the configured content version when bundles are present.
  if (ctx.bundles) {
    auto info = ctx.bundles->info();
    content = std::move(info.content_version);
    can_rollback = info.can_rollback;
  }
  // "notes" only once the store exists: a page offers the notes view on its word.
  nlohmann::json features = nlohmann::json::array({"multiwin"});
  // "notes" sits between "multiwin" and "opendoc" only when a store exists.
  if (ctx.notes) features.push_back("notes");
  features.push_back("opendoc");
  return {
      {"shell_version", ctx.config.shell_version},
      {"content_version", content},
      {"can_rollback", can_rollback},
      {"just_updated", ctx.just_updated.load()},
      {"os", "linux"},
      {"features", std::move(features)},
  };
}

}  // namespace tulima
