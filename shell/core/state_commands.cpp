#include "core/command.hpp"

namespace tulima {

void register_state_commands(CommandTable&) {}

}  // namespace tulima
