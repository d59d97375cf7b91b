/*
 * Builds the one command table the shell serves: each feature's register function adds its
 * commands to the same table in turn, and the filled table is returned.
 */
#include "core/command.hpp"

namespace tulima {

CommandTable make_command_table() {
  CommandTable t;
  register_settings_commands(t);
  register_window_commands(t);
  register_state_commands(t);
  register_bundle_commands(t);
  register_update_commands(t);
  register_file_commands(t);
  register_desktop_commands(t);
  register_notes_commands(t);
  register_alarm_commands(t);
  register_tray_commands(t);
  register_autostart_commands(t);
  register_presenter_commands(t);
  register_sticky_commands(t);
  return t;
}

}  // namespace tulima
