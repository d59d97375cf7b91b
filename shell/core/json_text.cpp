/*
 * Checks JSON text in one pass using an explicit stack (valid), then works on text that has
 * already passed that check. The skip helpers move a pointer past strings and values without
 * checking syntax and stop at the end pointer. members, member and elements use them to hand out
 * spans of the original text, and string_value and number_value decode scalars. equal builds a
 * flat Node index of each text and compares the two with a work list instead of recursion.
 */
#include "core/json_text.hpp"

#include "core/encoding.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace tulima::json_text {
namespace {

// Only these four bytes count as whitespace, so a form feed or vertical tab between tokens makes
// valid fail.
inline bool ws(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
inline bool digit(char c) { return c >= '0' && c <= '9'; }

// Returns -1 for any non-hex byte, which Scanner::string tests before hex4 relies on the digits.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Validating scanner over the whole text; every method leaves `p` after what it read.
struct Scanner {
  // Current read position; on failure it may be left partway into the token that failed.
  const char* p;
  const char* end;

  void skip_ws() {
    while (p < end && ws(*p)) ++p;
  }
  // The length check comes first so memcmp never reads past end; p moves only on a match.
  bool lit(const char* word, std::size_t n) {
    if (static_cast<std::size_t>(end - p) < n || std::memcmp(p, word, n) != 0) return false;
    p += n;
    return true;
  }
  // Grammar: optional minus, then either a single 0 or a run led by 1–9, an optional fraction with
  // at least one digit, and an optional signed exponent. "01" stops after the 0, and the caller
  // then fails on the 1 where a separator belongs. "1." fails for want of a fraction digit.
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
    // A length of 0 marks a bad sequence, so p stays put and the string is refused.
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
  // Steps over the opening quote; the caller guarantees p is on one.
  ++p;
  while (p < end) {
    const char* q = static_cast<const char*>(std::memchr(p, '"', static_cast<std::size_t>(end - p)));
    if (!q) return end;
    // The quote ends the string unless an odd number of backslashes precede it.
    const char* b = q;
    while (b > p && b[-1] == '\\') --b;
    // An even run of backslashes escapes only itself. In "a\\" two backslashes precede the quote,
    // so it closes the string. In "a\"" there is one, so the search goes on after the quote.
    if ((q - b) % 2 == 0) return q + 1;
    p = q + 1;
  }
  return end;
}

// Containers are skipped by counting brackets outside strings; skip_string hides any brackets
// inside strings. A scalar ends at whitespace or a separator. Truncated input simply runs to end.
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

// Surrogates are not rejected, so a lone U+D800 comes out as the three bytes ED A0 80.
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

// Alternates between reading a value and handling what follows it. stack holds '{' or '[' for each
// open container, so nesting depth costs no recursion.
bool valid(std::string_view text, bool* delta) {
  Scanner s{text.data(), text.data() + text.size()};
  std::vector<char> stack;  // open containers
  bool delta_true = false;
  bool delta_key = false;   // the value being read is the top object's "delta"

  // Reads a key and its colon. delta_key is set only for members of the outermost object (stack
  // holds just one '{'), so a nested "delta" is ignored.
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
    // Only the first byte is looked at here; the 't' case below still demands the full literal.
    // With {"delta":true,"delta":1} the second key resets delta_true to false.
    if (delta_key) delta_true = *s.p == 't';  // a repeated key: the last one counts
    delta_key = false;
    switch (*s.p) {
      // An empty object closes at once with nothing pushed; otherwise the first key is read and
      // continue goes back to read its value.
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
        // Pushed before the first element, which the next pass of the outer loop reads as a value.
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
      // Any other byte must start a number, and number() refuses stray characters.
      default:
        if (!s.number()) return false;
    }

    // After a value: close containers or move to the next element.
    for (;;) {
      s.skip_ws();
      // The top-level value is complete, so only trailing whitespace may remain; *delta is written
      // only when the whole text is accepted.
      if (stack.empty()) {
        if (s.p != s.end) return false;
        if (delta) *delta = delta_true;
        return true;
      }
      if (s.p >= s.end) return false;
      char c = *s.p;
      if (c == ',') {
        ++s.p;
        // In an object a comma must be followed by a key. In an array, [1,] fails because ']' then
        // reaches number().
        if (stack.back() == '{' && !key()) return false;
        break;
      }
      // A mismatched closer, as in [1}, falls through to the refusal below.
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

// Looks only at the first byte, which is enough for validated text.
bool is_object(std::string_view v) {
  v = trim(v);
  return !v.empty() && v.front() == '{';
}

bool is_array(std::string_view v) {
  v = trim(v);
  return !v.empty() && v.front() == '[';
}

// Every member is kept in text order, duplicates included, unlike member.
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

// Scans all members and lets each later match overwrite found: {"a":1,"a":2} gives "2".
std::optional<std::string_view> member(std::string_view v, std::string_view key) {
  std::optional<std::string_view> found;
  v = trim(v);
  if (v.empty() || v.front() != '{') return found;
  const char* end = v.data() + v.size();
  const char* p = skip_ws(v.data() + 1, end);
  while (p < end && *p == '"') {
    const char* k = p;
    p = skip_string(p, end);
    // The key text between the quotes; without a backslash it is compared as is, with no
    // allocation.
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
  // Elements are spans taken by skip_value, in text order.
  while (p < end && *p != ']') {
    const char* val = p;
    p = skip_value(p, end);
    out.emplace_back(val, static_cast<std::size_t>(p - val));
    p = skip_ws(p, end);
    if (p < end && *p == ',') p = skip_ws(p + 1, end);
  }
  return out;
}

// Does not validate escapes; it relies on valid. end points at the closing quote.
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
            // Together with the ++p below, this moves past the second escape's six bytes.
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
  // from_chars accepts the JSON number forms; the first-byte check keeps other text from reaching
  // it.
  if (v.empty() || !(v.front() == '-' || digit(v.front()))) return std::nullopt;
  double d = 0;
  auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
  // A negative exponent means underflow and gives a signed zero ("-1e-400" gives -0.0); otherwise
  // the result is infinity ("1e400" gives +inf).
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
    // Strings are copied verbatim so that whitespace inside them survives.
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

namespace {

// A value of a valid JSON text as a flat tree, built in one pass without recursion: the
// children of a container (for an object: key, value, key, value, …) are chained from
// `first` through `next`.
struct Node {
  // For a scalar, its whole span. For a container, it starts at the bracket and is widened to the
  // closer when the container closes.
  std::string_view text;
  // Index of the first child, or -1 when there is none.
  std::ptrdiff_t first = -1;
  std::ptrdiff_t next = -1;
};

std::vector<Node> index_value(std::string_view v) {
  std::vector<Node> nodes;
  // open and last move in step: last.back() is the most recent child of open.back(), or -1 before
  // the first.
  std::vector<std::ptrdiff_t> open;  // containers not yet closed, and the last child of each
  std::vector<std::ptrdiff_t> last;
  const char* end = v.data() + v.size();
  const char* p = skip_ws(v.data(), end);
  while (p < end) {
    const auto i = static_cast<std::ptrdiff_t>(nodes.size());
    nodes.push_back({std::string_view(p, 0)});
    if (!open.empty()) {
      (last.back() < 0 ? nodes[open.back()].first : nodes[last.back()].next) = i;
      last.back() = i;
    }
    if (*p == '{' || *p == '[') {
      open.push_back(i);
      last.push_back(-1);
      p = skip_ws(p + 1, end);
    } else {
      const char* q = skip_value(p, end);
      nodes[i].text = std::string_view(p, static_cast<std::size_t>(q - p));
      p = skip_ws(q, end);
    }
    // Close what ends here; then a separator leads to the next value.
    while (p < end && (*p == '}' || *p == ']') && !open.empty()) {
      Node& n = nodes[open.back()];
      n.text = std::string_view(n.text.data(), static_cast<std::size_t>(p + 1 - n.text.data()));
      open.pop_back();
      last.pop_back();
      p = skip_ws(p + 1, end);
    }
    // Stops after the outermost container closes, or at once after a top-level scalar.
    if (open.empty()) break;
    // ':' and ',' are both treated as separators, so an object's children alternate key and value.
    if (p < end && (*p == ',' || *p == ':')) p = skip_ws(p + 1, end);
  }
  return nodes;
}

std::vector<std::ptrdiff_t> children(const std::vector<Node>& nodes, std::ptrdiff_t i) {
  std::vector<std::ptrdiff_t> out;
  for (auto c = nodes[i].first; c >= 0; c = nodes[c].next) out.push_back(c);
  return out;
}

// An object's members by decoded key, the last occurrence of each (as JSON.parse keeps it).
std::vector<std::pair<std::string, std::ptrdiff_t>> object_members(const std::vector<Node>& nodes, std::ptrdiff_t i) {
  std::vector<std::pair<std::string, std::ptrdiff_t>> out;
  const auto kids = children(nodes, i);
  for (std::size_t k = 0; k + 1 < kids.size(); k += 2)
    out.emplace_back(string_value(nodes[kids[k]].text).value_or(""), kids[k + 1]);
  // A stable sort keeps equal keys in text order, so the last entry of each run is the last
  // occurrence. Keys b, a, b sort to a, b, b, and the second b is kept.
  std::stable_sort(out.begin(), out.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<std::pair<std::string, std::ptrdiff_t>> kept;
  for (std::size_t k = 0; k < out.size(); ++k)
    if (k + 1 == out.size() || out[k + 1].first != out[k].first) kept.push_back(std::move(out[k]));
  return kept;
}

bool scalars_equal(std::string_view a, std::string_view b) {
  const char ka = a.front(), kb = b.front();
  // A string equals only another string with the same decoded text, so "1" and 1 differ.
  if (ka == '"' || kb == '"') return ka == kb && string_value(a) == string_value(b);
  auto na = number_value(a), nb = number_value(b);
  // Numbers compare as doubles, so 1, 1.0 and 10e-1 are equal; a number never equals a literal.
  if (na || nb) return na && nb && *na == *nb;
  return a == b;  // true, false, null
}

}  // namespace

bool equal(std::string_view a, std::string_view b) {
  a = trim(a);
  b = trim(b);
  // Two empty texts count as equal; one empty text never equals a value.
  if (a.empty() || b.empty()) return a.empty() && b.empty();
  const std::vector<Node> na = index_value(a), nb = index_value(b);
  // Pairs of node indexes still to compare, starting with the two roots at index 0.
  std::vector<std::pair<std::ptrdiff_t, std::ptrdiff_t>> todo{{0, 0}};
  while (!todo.empty()) {
    const auto [i, j] = todo.back();
    todo.pop_back();
    const std::string_view x = na[i].text, y = nb[j].text;
    const char kx = x.front(), ky = y.front();
    const bool cx = kx == '[' || kx == '{', cy = ky == '[' || ky == '{';
    if (!cx && !cy) {
      if (!scalars_equal(x, y)) return false;
      continue;
    }
    // Also catches a container compared with a scalar, since their first bytes differ.
    if (kx != ky) return false;
    if (kx == '[') {
      const auto ex = children(na, i), ey = children(nb, j);
      if (ex.size() != ey.size()) return false;
      for (std::size_t k = 0; k < ex.size(); ++k) todo.emplace_back(ex[k], ey[k]);
    } else {
      // Both lists are sorted and hold each key once, so comparing position by position checks
      // that the key sets match.
      const auto mx = object_members(na, i), my = object_members(nb, j);
      if (mx.size() != my.size()) return false;
      for (std::size_t k = 0; k < mx.size(); ++k) {
        if (mx[k].first != my[k].first) return false;
        todo.emplace_back(mx[k].second, my[k].second);
      }
    }
  }
  return true;
}

}  // namespace tulima::json_text
