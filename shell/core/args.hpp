// The command line: the "--hidden" flag and the files to open.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tulima {

// Any argument (program path included) equal to "--hidden".
bool has_hidden_flag(const std::vector<std::string>& argv);

// The existing, non-folder files named by argv (argv[0], the program path, is skipped):
// "" = the working folder, "-…" skipped, "file://…" percent-decoded to the path's exact
// bytes, anything else joined to the working folder. Without a working folder relative
// names are taken as they are.
std::vector<std::filesystem::path> file_arguments(const std::vector<std::string>& argv,
                                                  const std::optional<std::filesystem::path>& cwd);

}  // namespace tulima
