// The shell command table: every command the page may call, as data. The bridge of a
// backend hands each request to CommandTable::dispatch together with the label of the
// window that sent it (taken from the web view, never from the request).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/limits.hpp"

namespace tulima {

using Json = nlohmann::json;
using Bytes = std::vector<std::uint8_t>;

struct ShellContext;

// One request from a page.
struct Request {
  std::string name;
  Json args = Json::object();               // the argument object (null/absent = empty object)
  std::optional<Json> body_json;            // a JSON body of a raw_body command (array or index object)
  std::optional<Bytes> body;                // raw binary body (save_file, save_to)
  std::map<std::string, std::string> headers;  // lower-cased names, raw (still percent-encoded) values
  std::string label;                        // the sending window, filled in by the bridge
};

// One answer: a JSON value, raw bytes, or an Indonesian error text. A big JSON answer the
// shell already holds as text (the notes store) goes as that text, never parsed and
// printed again.
struct Response {
  enum class Kind { Value, Bytes, Error, JsonText };
  Kind kind = Kind::Value;
  Json value;
  Bytes bytes;
  std::string error;
  std::string json;  // Kind::JsonText: one well-formed JSON value

  static Response of(Json v) { return {Kind::Value, std::move(v), {}, {}, {}}; }
  static Response of_bytes(Bytes b) { return {Kind::Bytes, nullptr, std::move(b), {}, {}}; }
  static Response fail(std::string text) { return {Kind::Error, nullptr, {}, std::move(text), {}}; }
  static Response of_json_text(std::string text) { return {Kind::JsonText, nullptr, {}, {}, std::move(text)}; }
  bool ok() const { return kind != Kind::Error; }
};

enum class ArgType { Text, Bool, Number, TextList, Object, Any };

struct ArgSpec {
  std::string name;
  ArgType type;
  bool optional = false;
  std::size_t max_bytes = 0;  // a text argument's own limit; 0 = none beyond the request's
};

enum class Mode { Sync, Async };

// Arguments already checked against the command's schema.
struct Call {
  const Request& req;
  const Json& args;
  const std::string& label;  // sender window
};

using Handler = std::function<Response(ShellContext&, const Call&)>;

struct CommandSpec {
  std::string name;
  std::vector<ArgSpec> args;
  Mode mode = Mode::Sync;
  // Takes the file body + one header instead of JSON arguments: no argument schema is
  // checked; the bridge puts a binary body in Request::body and a JSON one in body_json.
  bool raw_body = false;
  Handler run;
  // Bytes of JSON request body the bridge reads for this command (raw bodies have
  // limits::kFileBody, JSON file bodies limits::kFileJson).
  std::size_t max_body = limits::kRequest;
};

// Runs async commands off the main loop. The backend supplies one (a worker pool); tests
// may run tasks inline.
class Executor {
 public:
  virtual ~Executor() = default;
  virtual void submit(std::function<void()> task) = 0;
};

class CommandTable {
 public:
  // Refuses a duplicate name (returns false); nothing is silently replaced.
  bool add(CommandSpec spec);
  const CommandSpec* find(const std::string& name) const;  // exact, case-sensitive
  std::vector<std::string> names() const;

  // Validates and runs one request; `reply` is called exactly once (for async commands,
  // from a worker thread). Unknown names and argument errors are rejected explicitly.
  // A handler that throws is answered with an error text. The table and ctx must outlive
  // every async task (core/executor.hpp has a WorkerPool that drains on destruction).
  void dispatch(ShellContext& ctx, Request req, Executor& pool, std::function<void(Response)> reply) const;

  // The bridge's own rejection texts (shown to developers; the page treats them as failures).
  static std::string not_found_text(const std::string& name);
  static std::string arg_error_text(const std::string& command, const std::string& arg);

 private:
  std::map<std::string, CommandSpec> table_;
};

// Every area registers its commands here (one function per area, defined in its own file).
void register_window_commands(CommandTable&);    // new_window, focus_window, window_*, quit_cancel
void register_desktop_commands(CommandTable&);   // open_url, print_page
void register_file_commands(CommandTable&);      // pick_open_file … save_to
void register_state_commands(CommandTable&);     // state_*, claim, claim_owner
void register_settings_commands(CommandTable&);  // settings_*, app_info
void register_bundle_commands(CommandTable&);    // bundle_*
void register_notes_commands(CommandTable&);     // notes_load, note_put, note_del, notes_cfg
void register_alarm_commands(CommandTable&);     // alarms_pending, alarm_stop
void register_tray_commands(CommandTable&);      // keep_running
void register_autostart_commands(CommandTable&); // autostart_get, autostart_set
void register_presenter_commands(CommandTable&); // presenter_open, presenter_close, presenter_post
void register_sticky_commands(CommandTable&);    // sticky_open, sticky_close, note_show
void register_update_commands(CommandTable&);    // update_check, update_download, shell_update_install

// Web and mail addresses only (http, https, mailto; any letter case).
bool url_may_open(std::string_view url);

// The table with every command built so far.
CommandTable make_command_table();

}  // namespace tulima
