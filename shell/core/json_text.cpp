#include "core/json_text.hpp"

#include "core/encoding.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace tulima::json_text {
namespace {

inline bool ws(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
inline bool digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Validating scanner over the whole text; every method leaves `p` after what it read.
struct Scanner {
  const char* p;
  const char* end;

  void skip_ws() {
    while (p < end && ws(*p)) ++p;
  }
  bool lit(const char* word, std::size_t n) {
    if (static_cast<std::size_t>(end - p) < n || std::memcmp(p, word, n) != 0) return false;
    p += n;
    return true;
  }
  bool number() {
    if (p < end && *p == '-') ++p;
    if (p >= end) return false;
    if (*p == '0') {
      ++p;
    } else if (*p >= '1' && *p <= '9') {
      while (p < end && digit(*p)) ++p;
    } else {
      return false;
    }
    if (p < end && *p == '.') {
      ++p;
      if (p >= end || !digit(*p)) return false;
      while (p < end && digit(*p)) ++p;
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
      ++p;
      if (p < end && (*p == '+' || *p == '-')) ++p;
      if (p >= end || !digit(*p)) return false;
      while (p < end && digit(*p)) ++p;
    }
    return true;
  }
  // A multi-byte UTF-8 sequence starting at p (strict: no overlongs, surrogates or > U+10FFFF).
  bool utf8() {
    const std::size_t len = utf8_length_at(std::string_view(p, static_cast<std::size_t>(end - p)), 0);
    p += len;
    return len != 0;
  }
  bool string() {
    ++p;  // opening quote
    for (;;) {
      // Plain ASCII runs are the bulk of the work state.
      while (p < end) {
        auto c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
        ++p;
      }
      if (p >= end) return false;
      auto c = static_cast<unsigned char>(*p);
      if (c == '"') {
        ++p;
        return true;
      }
      if (c < 0x20) return false;
      if (c >= 0x80) {
        if (!utf8()) return false;
        continue;
      }
      // backslash
      if (++p >= end) return false;
      switch (*p) {
        case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't': ++p; break;
        case 'u':
          if (end - p < 5) return false;
          for (int k = 1; k <= 4; ++k)
            if (hex_value(p[k]) < 0) return false;
          p += 5;
          break;
        default: return false;
      }
    }
  }
};

// ----- skipping over text already known to be valid -----

const char* skip_string(const char* p, const char* end) {
  ++p;
  while (p < end) {
    const char* q = static_cast<const char*>(std::memchr(p, '"', static_cast<std::size_t>(end - p)));
    if (!q) return end;
    // The quote ends the string unless an odd number of backslashes precede it.
    const char* b = q;
    while (b > p && b[-1] == '\\') --b;
    if ((q - b) % 2 == 0) return q + 1;
    p = q + 1;
  }
  return end;
}

const char* skip_value(const char* p, const char* end) {
  if (p >= end) return p;
  if (*p == '"') return skip_string(p, end);
  if (*p == '{' || *p == '[') {
    int depth = 0;
    while (p < end) {
      char c = *p;
      if (c == '"') {
        p = skip_string(p, end);
        continue;
      }
      ++p;
      if (c == '{' || c == '[') ++depth;
      else if ((c == '}' || c == ']') && --depth == 0) return p;
    }
    return p;
  }
  while (p < end && !ws(*p) && *p != ',' && *p != ']' && *p != '}') ++p;
  return p;
}

const char* skip_ws(const char* p, const char* end) {
  while (p < end && ws(*p)) ++p;
  return p;
}

void put_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::uint32_t hex4(const char* p) {
  std::uint32_t v = 0;
  for (int k = 0; k < 4; ++k) v = v * 16 + static_cast<std::uint32_t>(hex_value(p[k]));
  return v;
}

}  // namespace

bool valid(std::string_view text, bool* delta) {
  Scanner s{text.data(), text.data() + text.size()};
  std::vector<char> stack;  // open containers
  bool delta_true = false;
  bool delta_key = false;   // the value being read is the top object's "delta"

  auto key = [&]() -> bool {
    s.skip_ws();
    if (s.p >= s.end || *s.p != '"') return false;
    const char* start = s.p;
    if (!s.string()) return false;
    if (stack.size() == 1 && stack[0] == '{') {
      std::string_view k(start, static_cast<std::size_t>(s.p - start));
      delta_key = k == "\"delta\"" || (k.find('\\') != std::string_view::npos && string_value(k) == "delta");
    }
    s.skip_ws();
    if (s.p >= s.end || *s.p != ':') return false;
    ++s.p;
    return true;
  };

  for (;;) {
    // A value is expected.
    s.skip_ws();
    if (s.p >= s.end) return false;
    if (delta_key) delta_true = *s.p == 't';  // a repeated key: the last one counts
    delta_key = false;
    switch (*s.p) {
      case '{':
        ++s.p;
        s.skip_ws();
        if (s.p < s.end && *s.p == '}') {
          ++s.p;
          break;
        }
        stack.push_back('{');
        if (!key()) return false;
        continue;
      case '[':
        ++s.p;
        s.skip_ws();
        if (s.p < s.end && *s.p == ']') {
          ++s.p;
          break;
        }
        stack.push_back('[');
        continue;
      case '"':
        if (!s.string()) return false;
        break;
      case 't':
        if (!s.lit("true", 4)) return false;
        break;
      case 'f':
        if (!s.lit("false", 5)) return false;
        break;
      case 'n':
        if (!s.lit("null", 4)) return false;
        break;
      default:
        if (!s.number()) return false;
    }

    // After a value: close containers or move to the next element.
    for (;;) {
      s.skip_ws();
      if (stack.empty()) {
        if (s.p != s.end) return false;
        if (delta) *delta = delta_true;
        return true;
      }
      if (s.p >= s.end) return false;
      char c = *s.p;
      if (c == ',') {
        ++s.p;
        if (stack.back() == '{' && !key()) return false;
        break;
      }
      if ((c == '}' && stack.back() == '{') || (c == ']' && stack.back() == '[')) {
        ++s.p;
        stack.pop_back();
        continue;
      }
      return false;
    }
  }
}

std::string_view trim(std::string_view v) {
  while (!v.empty() && ws(v.front())) v.remove_prefix(1);
  while (!v.empty() && ws(v.back())) v.remove_suffix(1);
  return v;
}

bool is_object(std::string_view v) {
  v = trim(v);
  return !v.empty() && v.front() == '{';
}

bool is_array(std::string_view v) {
  v = trim(v);
  return !v.empty() && v.front() == '[';
}

std::vector<std::pair<std::string, std::string_view>> members(std::string_view v) {
  std::vector<std::pair<std::string, std::string_view>> out;
  v = trim(v);
  if (v.empty() || v.front() != '{') return out;
  const char* end = v.data() + v.size();
  const char* p = skip_ws(v.data() + 1, end);
  while (p < end && *p == '"') {
    const char* k = p;
    p = skip_string(p, end);
    std::string key = string_value(std::string_view(k, static_cast<std::size_t>(p - k))).value_or("");
    p = skip_ws(p, end);
    if (p < end && *p == ':') ++p;
    p = skip_ws(p, end);
    const char* val = p;
    p = skip_value(p, end);
    out.emplace_back(std::move(key), std::string_view(val, static_cast<std::size_t>(p - val)));
    p = skip_ws(p, end);
    if (p < end && *p == ',') p = skip_ws(p + 1, end);
  }
  return out;
}

std::optional<std::string_view> member(std::string_view v, std::string_view key) {
  std::optional<std::string_view> found;
  v = trim(v);
  if (v.empty() || v.front() != '{') return found;
  const char* end = v.data() + v.size();
  const char* p = skip_ws(v.data() + 1, end);
  while (p < end && *p == '"') {
    const char* k = p;
    p = skip_string(p, end);
    std::string_view raw(k + 1, static_cast<std::size_t>(p - k - 2));
    bool match = raw.find('\\') == std::string_view::npos
                     ? raw == key
                     : string_value(std::string_view(k, static_cast<std::size_t>(p - k))) == key;
    p = skip_ws(p, end);
    if (p < end && *p == ':') ++p;
    p = skip_ws(p, end);
    const char* val = p;
    p = skip_value(p, end);
    if (match) found = std::string_view(val, static_cast<std::size_t>(p - val));
    p = skip_ws(p, end);
    if (p < end && *p == ',') p = skip_ws(p + 1, end);
  }
  return found;
}

std::vector<std::string_view> elements(std::string_view v) {
  std::vector<std::string_view> out;
  v = trim(v);
  if (v.empty() || v.front() != '[') return out;
  const char* end = v.data() + v.size();
  const char* p = skip_ws(v.data() + 1, end);
  while (p < end && *p != ']') {
    const char* val = p;
    p = skip_value(p, end);
    out.emplace_back(val, static_cast<std::size_t>(p - val));
    p = skip_ws(p, end);
    if (p < end && *p == ',') p = skip_ws(p + 1, end);
  }
  return out;
}

std::optional<std::string> string_value(std::string_view v) {
  v = trim(v);
  if (v.size() < 2 || v.front() != '"') return std::nullopt;
  std::string out;
  out.reserve(v.size() - 2);
  const char* p = v.data() + 1;
  const char* end = v.data() + v.size() - 1;
  while (p < end) {
    if (*p != '\\') {
      out += *p++;
      continue;
    }
    ++p;
    switch (*p) {
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u': {
        std::uint32_t cp = hex4(p + 1);
        p += 4;
        if (cp >= 0xD800 && cp <= 0xDBFF && end - p >= 7 && p[1] == '\\' && p[2] == 'u') {
          std::uint32_t lo = hex4(p + 3);
          if (lo >= 0xDC00 && lo <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
            p += 6;
          }
        }
        put_utf8(out, cp);
        break;
      }
      default: out += *p;  // " \ /
    }
    ++p;
  }
  return out;
}

std::optional<double> number_value(std::string_view v) {
  v = trim(v);
  if (v.empty() || !(v.front() == '-' || digit(v.front()))) return std::nullopt;
  double d = 0;
  auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
  if (ec == std::errc::result_out_of_range) {
    // Out of double range: JSON.parse gives ±Infinity or 0.
    bool neg = v.front() == '-';
    auto e = v.find_first_of("eE");
    bool tiny = e != std::string_view::npos && v.substr(e + 1).starts_with('-');
    return tiny ? (neg ? -0.0 : 0.0) : (neg ? -HUGE_VAL : HUGE_VAL);
  }
  if (ec != std::errc()) return std::nullopt;
  return d;
}

std::string minify(std::string_view v) {
  v = trim(v);
  std::string out;
  out.reserve(v.size());
  const char* p = v.data();
  const char* end = p + v.size();
  while (p < end) {
    if (*p == '"') {
      const char* q = skip_string(p, end);
      out.append(p, q);
      p = q;
    } else {
      if (!ws(*p)) out += *p;
      ++p;
    }
  }
  return out;
}

bool equal(std::string_view a, std::string_view b) {
  a = trim(a);
  b = trim(b);
  if (a.empty() || b.empty()) return a.empty() && b.empty();
  char ka = a.front(), kb = b.front();
  if (ka == '"' || kb == '"') return ka == kb && string_value(a) == string_value(b);
  if (ka == '[' || kb == '[') {
    if (ka != kb) return false;
    auto ea = elements(a), eb = elements(b);
    if (ea.size() != eb.size()) return false;
    for (std::size_t i = 0; i < ea.size(); ++i)
      if (!equal(ea[i], eb[i])) return false;
    return true;
  }
  if (ka == '{' || kb == '{') {
    if (ka != kb) return false;
    auto last = [](std::string_view v) {
      std::vector<std::pair<std::string, std::string_view>> m = members(v);
      // keep the last occurrence of each key
      std::vector<std::pair<std::string, std::string_view>> out;
      for (auto it = m.rbegin(); it != m.rend(); ++it)
        if (std::none_of(out.begin(), out.end(), [&](const auto& e) { return e.first == it->first; })) out.push_back(*it);
      std::sort(out.begin(), out.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
      return out;
    };
    auto ma = last(a), mb = last(b);
    if (ma.size() != mb.size()) return false;
    for (std::size_t i = 0; i < ma.size(); ++i)
      if (ma[i].first != mb[i].first || !equal(ma[i].second, mb[i].second)) return false;
    return true;
  }
  auto na = number_value(a), nb = number_value(b);
  if (na || nb) return na && nb && *na == *nb;
  return a == b;  // true, false, null
}

}  // namespace tulima::json_text
