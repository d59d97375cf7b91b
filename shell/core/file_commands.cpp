#include "core/command.hpp"

namespace tulima {

void register_file_commands(CommandTable&) {}

}  // namespace tulima
