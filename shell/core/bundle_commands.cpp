#include "core/command.hpp"

namespace tulima {

void register_bundle_commands(CommandTable&) {}

}  // namespace tulima
