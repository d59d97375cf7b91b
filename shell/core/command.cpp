/*
 * Registers commands by unique name, looks them up, and dispatches a request after checking it
 * against its command's argument schema. dispatch wraps the reply in a shared ReplyOnce, answers
 * unknown names and bad arguments with error texts, runs a Sync handler on the calling thread and
 * submits an Async one to the given executor with the request kept alive on the heap. run_guarded
 * turns any exception from a handler into an error response, so a throwing handler still yields a
 * reply.
 */
#include "core/command.hpp"

#include <atomic>
#include <exception>
#include <memory>

#include "core/context.hpp"

namespace tulima {

namespace {

bool type_matches(ArgType type, const Json& v) {
  switch (type) {
    case ArgType::Text: return v.is_string();
    case ArgType::Bool: return v.is_boolean();
    // Any JSON number counts, integer or floating point.
    case ArgType::Number: return v.is_number();
    case ArgType::Object: return v.is_object();
    case ArgType::Any: return true;
    case ArgType::TextList:
      // An empty array passes as a text list.
      if (!v.is_array()) return false;
      for (const auto& e : v)
        if (!e.is_string()) return false;
      return true;
  }
  return false;
}

// The first argument that is missing (null counts as missing) or of the wrong type.
const ArgSpec* first_bad_arg(const CommandSpec& spec, const Json& args) {
  for (const auto& a : spec.args) {
    // When args is not an object every argument counts as absent, so the first required one is
    // reported.
    const auto it = args.is_object() ? args.find(a.name) : args.end();
    const bool absent = !args.is_object() || it == args.end() || it->is_null();
    if (absent) {
      if (!a.optional) return &a;
      continue;
    }
    if (!type_matches(a.type, *it)) return &a;
  }
  return nullptr;
}

// A text argument past its own limit.
bool has_oversized_arg(const CommandSpec& spec, const Json& args) {
  for (const auto& a : spec.args) {
    // Only text values are measured: max_bytes 100 rejects a 101-byte string, while a value of
    // another type is left to the type check.
    if (a.max_bytes == 0) continue;
    const auto it = args.find(a.name);
    if (it != args.end() && it->is_string() && it->get_ref<const std::string&>().size() > a.max_bytes) return true;
  }
  return false;
}

Response run_guarded(const CommandSpec& spec, ShellContext& ctx, const Request& req) {
  static const Json kEmpty = Json::object();
  // A handler always sees an object, even if the request holds another JSON type.
  const Json& args = req.args.is_object() ? req.args : kEmpty;
  try {
    return spec.run(ctx, Call{req, args, req.label});
  } catch (const std::exception& e) {
    return Response::fail(std::string("command `") + spec.name + "` failed: " + e.what());
  } catch (...) {
    return Response::fail(std::string("command `") + spec.name + "` failed");
  }
}

// Hands the reply on at most once, whatever the caller does.
class ReplyOnce {
 public:
  explicit ReplyOnce(std::function<void(Response)> f) : f_(std::move(f)) {}
  void operator()(Response r) {
    // The check and the mark are one atomic step, so two threads replying at once still send one
    // response.
    if (!sent_.exchange(true)) f_(std::move(r));
  }

 private:
  std::function<void(Response)> f_;
  std::atomic<bool> sent_{false};
};

}  // namespace

bool CommandTable::add(CommandSpec spec) {
  // An empty name, a missing handler or a taken name is refused and the existing entry kept.
  if (spec.name.empty() || !spec.run || table_.count(spec.name)) return false;
  // The name is copied before spec is moved into the map.
  std::string name = spec.name;
  table_.emplace(std::move(name), std::move(spec));
  return true;
}

const CommandSpec* CommandTable::find(const std::string& name) const {
  const auto it = table_.find(name);
  return it == table_.end() ? nullptr : &it->second;
}

std::vector<std::string> CommandTable::names() const {
  std::vector<std::string> out;
  out.reserve(table_.size());
  for (const auto& [name, spec] : table_) out.push_back(name);
  return out;
}

std::string CommandTable::not_found_text(const std::string& name) { return "command `" + name + "` not found"; }

std::string CommandTable::arg_error_text(const std::string& command, const std::string& arg) {
  return "invalid args `" + arg + "` for command `" + command + "`: missing or of the wrong type";
}

void CommandTable::dispatch(ShellContext& ctx, Request req, Executor& pool,
                            std::function<void(Response)> reply) const {
  auto once = std::make_shared<ReplyOnce>(std::move(reply));
  const CommandSpec* spec = find(req.name);
  if (!spec) return (*once)(Response::fail(not_found_text(req.name)));
  // A null argument value becomes the empty object, so the schema check sees absent arguments
  // rather than a wrong type.
  if (req.args.is_null()) req.args = Json::object();
  // Raw-body commands skip both checks; their input is in body or body_json.
  if (!spec->raw_body) {
    if (const ArgSpec* bad = first_bad_arg(*spec, req.args)) {
      return (*once)(Response::fail(arg_error_text(spec->name, bad->name)));
    }
    if (has_oversized_arg(*spec, req.args)) return (*once)(Response::fail(limits::kTooLarge));
  }
  // Runs on the calling thread; the reply is sent before dispatch returns.
  if (spec->mode == Mode::Sync) return (*once)(run_guarded(*spec, ctx, req));

  // On the heap so the task can outlive this call; a submit that throws is answered with a
  // could-not-start error.
  auto shared_req = std::make_shared<Request>(std::move(req));
  try {
    pool.submit([spec, &ctx, shared_req, once] { (*once)(run_guarded(*spec, ctx, *shared_req)); });
  } catch (const std::exception& e) {
    (*once)(Response::fail(std::string("command `") + spec->name + "` could not start: " + e.what()));
  }
}

}  // namespace tulima
