#include "core/command.hpp"

namespace tulima {

void register_settings_commands(CommandTable&) {}

}  // namespace tulima
