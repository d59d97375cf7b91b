// Requests as a backend's bridge receives them, before anything in them is trusted: the
// most a body may hold, its decoding (nesting bounded first, then parsed), and where each
// step runs, so that nothing a page sends holds the main loop.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/command.hpp"
#include "core/result.hpp"

namespace tulima {

// One request as it arrived: the route's command name, the sender (from the web view),
// its headers and its body, nothing parsed yet. The body stays in the pieces it was read
// in: the main loop never copies a big body, the decoder joins it.
struct RawRequest {
  std::string name;
  std::string label;
  std::map<std::string, std::string> headers;  // lower-cased names, raw values
  bool binary = false;                         // sent as application/octet-stream
  std::vector<Bytes> body;

  std::size_t body_size() const;
};

// The answer to a body that is not one JSON value.
inline constexpr const char* kNotJson = "Argumen perintah bukan JSON yang sah";

// How many body bytes the bridge may read for a command before it answers
// limits::kTooLarge (an unknown name gets limits::kRequest).
std::size_t body_limit(const CommandTable& table, const std::string& name, bool binary);

// The deepest nesting of arrays and objects in a text read as JSON (strings skipped), or
// cap + 1 as soon as it passes cap. Assumes nothing about the text's validity.
std::size_t json_depth(std::string_view text, std::size_t cap);

// A binary body stays bytes; a JSON body becomes the argument object (or, for a raw-body
// command, its JSON body). Errors: limits::kTooLarge, "Data tidak valid" (nested deeper
// than limits::kDepth), kNotJson.
Result<Request> decode_request(const CommandTable& table, RawRequest raw);

// Bodies up to this size are decoded at once on the main loop (well under a millisecond);
// bigger ones on a worker.
inline constexpr std::size_t kDecodeInline = 64 * 1024;

// Takes every request of the bridge from the main loop: decodes it (big bodies on
// `decoder`), then runs a sync command on the main loop and an async one on `commands`.
// `reply` may be called on any thread, exactly once.
class RequestRunner {
 public:
  RequestRunner(ShellContext& ctx, const CommandTable& table, Executor& decoder, Executor& commands)
      : ctx_(ctx), table_(table), decoder_(decoder), commands_(commands) {}

  void handle(RawRequest raw, std::function<void(Response)> reply) const;

 private:
  void run(Request req, std::function<void(Response)> reply, bool on_loop) const;

  ShellContext& ctx_;
  const CommandTable& table_;
  Executor& decoder_;
  Executor& commands_;
};

}  // namespace tulima
