#include "core/args.hpp"

#include <algorithm>
#include <system_error>

#include "core/encoding.hpp"

namespace tulima {

namespace fs = std::filesystem;

bool has_hidden_flag(const std::vector<std::string>& argv) {
  return std::find(argv.begin(), argv.end(), "--hidden") != argv.end();
}

std::vector<fs::path> file_arguments(const std::vector<std::string>& argv, const std::optional<fs::path>& cwd) {
  std::vector<fs::path> files;
  for (std::size_t i = 1; i < argv.size(); ++i) {
    const std::string& arg = argv[i];
    fs::path path;
    if (arg.empty()) {
      path = cwd.value_or(fs::path("."));
    } else if (arg.front() == '-') {
      continue;
    } else if (arg.size() >= 7 && arg.compare(0, 7, "file://") == 0) {
      // The decoded bytes are the path: a lossy reading could name a file nobody asked for.
      path = percent_decode(std::string_view(arg).substr(7));
    } else {
      path = cwd ? *cwd / arg : fs::path(arg);  // an absolute argument replaces the folder
    }
    std::error_code ec;
    if (fs::exists(path, ec) && !fs::is_directory(path, ec)) files.push_back(std::move(path));
  }
  return files;
}

}  // namespace tulima
