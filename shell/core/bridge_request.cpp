#include "core/bridge_request.hpp"

#include <algorithm>
#include <memory>

#include "core/context.hpp"
#include "core/data_file.hpp"
#include "core/json_text.hpp"
#include "core/limits.hpp"
#include "core/state_store.hpp"

namespace tulima {

std::size_t body_limit(const CommandTable& table, const std::string& name, bool binary) {
  const CommandSpec* spec = table.find(name);
  if (!spec) return limits::kRequest;
  if (spec->raw_body) return binary ? limits::kFileBody : limits::kFileJson;
  return spec->max_body;
}

std::size_t json_depth(std::string_view text, std::size_t cap) {
  std::size_t depth = 0, deepest = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') ++i;  // the escaped character cannot end the string
      else if (c == '"') in_string = false;
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
      if (deepest > cap) return cap + 1;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

std::size_t RawRequest::body_size() const {
  std::size_t n = 0;
  for (const auto& part : body) n += part.size();
  return n;
}

namespace {

// The pieces as one buffer; each piece is freed as soon as it is copied.
Bytes join(std::vector<Bytes>& parts) {
  if (parts.size() == 1) return std::move(parts.front());
  Bytes out;
  std::size_t n = 0;
  for (const auto& part : parts) n += part.size();
  out.reserve(n);
  for (auto& part : parts) {
    out.insert(out.end(), part.begin(), part.end());
    Bytes().swap(part);
  }
  return out;
}

// A JSON text known to be valid and shallow, as a tree. An object's text members are
// decoded straight into their strings: a work state of hundreds of megabytes is then held
// once, not in a tree parser's growing buffer and again in the tree. nullopt for a text
// holding a lone surrogate escape, which no UTF-8 string can carry.
std::optional<Json> parse_checked(std::string_view text) {
  auto tree = [](std::string_view t) -> std::optional<Json> {
    Json v = Json::parse(t, nullptr, false);
    if (v.is_discarded()) return std::nullopt;
    return v;
  };
  if (!json_text::is_object(text)) return tree(text);
  Json out = Json::object();
  for (auto& [key, value] : json_text::members(text)) {
    if (!is_utf8(key)) return std::nullopt;
    if (auto s = json_text::string_value(value)) {
      if (!is_utf8(*s)) return std::nullopt;
      out[key] = std::move(*s);
    } else if (auto v = tree(value)) {
      out[key] = std::move(*v);
    } else {
      return std::nullopt;
    }
  }
  return out;
}

}  // namespace

Result<Request> decode_request(const CommandTable& table, RawRequest raw) {
  if (raw.body_size() > body_limit(table, raw.name, raw.binary)) return Error{limits::kTooLarge};
  Request req;
  req.name = std::move(raw.name);
  req.label = std::move(raw.label);
  req.headers = std::move(raw.headers);
  Bytes body = join(raw.body);
  if (raw.binary) {
    req.body = std::move(body);
    return req;
  }
  if (body.empty()) return req;  // no arguments
  const std::string_view text(reinterpret_cast<const char*>(body.data()), body.size());
  if (json_depth(text, limits::kDepth) > limits::kDepth) return Error{kInvalidData};
  std::optional<Json> parsed = json_text::valid(text) ? parse_checked(text) : std::nullopt;
  Bytes().swap(body);  // a big body is freed before the command runs
  if (!parsed) return Error{kNotJson};
  Json value = std::move(*parsed);
  const CommandSpec* spec = table.find(req.name);
  if (spec && spec->raw_body) {
    req.body_json = std::move(value);
  } else if (value.is_object()) {
    req.args = std::move(value);
  }
  return req;
}

void RequestRunner::run(Request req, std::function<void(Response)> reply, bool on_loop) const {
  const CommandSpec* spec = table_.find(req.name);
  if (on_loop || (spec && spec->mode == Mode::Async)) {
    table_.dispatch(ctx_, std::move(req), commands_, std::move(reply));
    return;
  }
  // A sync command runs on the main loop, like every other.
  auto shared = std::make_shared<Request>(std::move(req));
  ctx_.platform.run_on_loop([this, shared, reply = std::move(reply)]() mutable {
    table_.dispatch(ctx_, std::move(*shared), commands_, std::move(reply));
  });
}

void RequestRunner::handle(RawRequest raw, std::function<void(Response)> reply) const {
  if (raw.body_size() <= kDecodeInline) {
    auto req = decode_request(table_, std::move(raw));
    if (!req) return reply(Response::fail(req.error()));
    return run(std::move(req).value(), std::move(reply), /*on_loop=*/true);
  }
  auto shared = std::make_shared<RawRequest>(std::move(raw));
  try {
    decoder_.submit([this, shared, reply]() {
      auto req = decode_request(table_, std::move(*shared));
      if (!req) return reply(Response::fail(req.error()));
      run(std::move(req).value(), reply, /*on_loop=*/false);
    });
  } catch (const std::exception& e) {
    reply(Response::fail(std::string("command `") + shared->name + "` could not start: " + e.what()));
  }
}

}  // namespace tulima
