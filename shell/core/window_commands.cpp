#include "core/command.hpp"

namespace tulima {

void register_window_commands(CommandTable&) {}

}  // namespace tulima
