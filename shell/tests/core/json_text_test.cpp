// JSON as text: the validity check matches what the page's JSON.parse accepts, and the
// span helpers read the members the work-state merge needs.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <random>

#include "core/json_text.hpp"

namespace tulima {
namespace {

namespace jt = json_text;

// valid follows the page's JSON.parse: surrounding whitespace, lone surrogate escapes, repeated
// keys and a number too large for a double all pass. A byte-order mark, comments, raw control
// characters inside strings, malformed UTF-8, leading zeros and any trailing content all fail.
TEST(JsonText, Validity) {
  const char* good[] = {
      "0", "-0", "1.5e+10", "-12.0E-3", "\"\"", "true", "false", "null", " \n\t\r{}\n", "[]", "[1,[2,[3]]]",
      "{\"a\":{\"b\":[]},\"c\":\"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\"}", "\"Jakarta \xC3\xA9 \xE2\x80\xA6 \xF0\x9F\x98\x80\"",
      "\"\\ud800\"", "\"\\udc00x\"", "{\"a\":1,\"a\":2}", "1e999",
  };
  const char* bad[] = {
      "", " ", "{", "}", "[1,]", "{\"a\":1,}", "[1 2]", "{\"a\" 1}", "{a:1}", "{'a':1}", "01", "1.", ".5", "+1",
      "1e", "-", "NaN", "Infinity", "tru", "nul", "\"abc", "\"a\nb\"", "\"\\x\"", "\"\\u12G4\"", "\"\\u12\"",
      "{}{}", "[] x", "\xEF\xBB\xBF{}", "\"\xC3\x28\"", "\"\xC0\xAF\"", "\"\xED\xA0\x80\"", "\"\xF4\x90\x80\x80\"",
      "\"\xE2\x82\"", "/*c*/1",
  };
  for (const char* t : good) EXPECT_TRUE(jt::valid(t)) << t;
  for (const char* t : bad) EXPECT_FALSE(jt::valid(t)) << t;
  // The explicit length keeps the NUL inside the text, where it counts as trailing content after a
  // complete value.
  EXPECT_FALSE(jt::valid(std::string_view("[1]\0", 4)));
  // Deep nesting is no problem for the scanner.
  std::string deep = std::string(200000, '[') + std::string(200000, ']');
  EXPECT_TRUE(jt::valid(deep));
  // Dropping the first bracket leaves one closing bracket with nothing to close.
  EXPECT_FALSE(jt::valid(deep.substr(1)));
}

TEST(JsonText, AgreesWithATreeParserOnOrdinaryText) {
  // Everything the tree parser accepts here, the scanner accepts, and the other way round.
  const char* texts[] = {"{\"a\":[1,2,{\"b\":null}],\"c\":\"\\u00e9\"}", "[1,2", "{\"a\":1}x", "  [ ]  ", "\"\\ud83d\\ude00\"",
                         "[-1.5e3, 0.25, 10]", "{\"\":\"\"}", "[\"\\u0000\"]"};
  // nlohmann::json::accept serves as the reference; none of these texts holds a lone surrogate,
  // where the two differ.
  for (const char* t : texts) EXPECT_EQ(jt::valid(t), nlohmann::json::accept(t)) << t;
}

// The second argument reports whether the top-level object's last "delta" member is the literal
// true. Keys are compared after unescaping, a later duplicate overrides an earlier one, and nested
// members or non-object texts give false.
TEST(JsonText, DeltaMember) {
  struct Case {
    const char* text;
    bool delta;
  };
  const Case cases[] = {
      {"{\"delta\":true}", true},
      {" { \"schema\" : 3 , \"delta\" : true } ", true},
      {"{\"delta\":false}", false},
      {"{\"delta\":\"true\"}", false},
      {"{\"delta\":1}", false},
      {"{\"delta\":true,\"delta\":{}}", false},
      {"{\"delta\":[],\"delta\":true}", true},
      {"{\"\\u0064elta\":true}", true},
      {"{\"x\":{\"delta\":true}}", false},
      {"[{\"delta\":true}]", false},
      {"true", false},
  };
  for (const auto& c : cases) {
    // The flag starts as the opposite of the expected result, so a call that never writes it fails
    // the check.
    bool delta = !c.delta;
    ASSERT_TRUE(jt::valid(c.text, &delta)) << c.text;
    EXPECT_EQ(delta, c.delta) << c.text;
  }
}

TEST(JsonText, Spans) {
  // The text holds an escaped quote, a string containing "]}" inside a nested array, a repeated
  // "id" and outer whitespace, all of which a span reader must step over.
  const std::string obj = R"( {"id":"a\"b","at": 12.5 ,"n":{"x":[1,"]}"]},"id":"last","e":[] } )";
  ASSERT_TRUE(jt::valid(obj));
  // member returns the raw span of the last value for a repeated key, with its quotes and without
  // the whitespace around it.
  EXPECT_EQ(jt::member(obj, "id"), "\"last\"");
  EXPECT_EQ(jt::member(obj, "at"), "12.5");
  EXPECT_EQ(jt::member(obj, "n"), R"({"x":[1,"]}"]})");
  EXPECT_EQ(jt::member(obj, "missing"), std::nullopt);
  EXPECT_EQ(jt::member("[1]", "id"), std::nullopt);
  // members lists every member in source order, both "id"s included, giving five entries, with
  // each value kept as raw text.
  auto m = jt::members(obj);
  ASSERT_EQ(m.size(), 5u);
  EXPECT_EQ(m[0].first, "id");
  EXPECT_EQ(m[0].second, R"("a\"b")");
  // Elements are split only at top-level commas and trimmed; a comma inside a string or a nested
  // container stays put.
  EXPECT_EQ(jt::elements(R"([ 1 , "a,b" , {"c":[2,3]} , [] ])"),
            (std::vector<std::string_view>{"1", "\"a,b\"", "{\"c\":[2,3]}", "[]"}));
  // A text that is not an array yields no elements, the same as an empty array.
  EXPECT_TRUE(jt::elements("{}").empty());
  EXPECT_TRUE(jt::elements("[]").empty());
}

TEST(JsonText, Values) {
  // Escapes are resolved to UTF-8 and a surrogate pair is joined into one four-byte character.
  EXPECT_EQ(jt::string_value(R"("a\"b\\c\/\n\u00e9\ud83d\ude00")"), "a\"b\\c/\n\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(jt::string_value(R"("\ud800")"), "\xED\xA0\x80") << "a lone surrogate keeps its three-byte form";
  EXPECT_EQ(jt::string_value("12"), std::nullopt);
  // Whitespace around the number is ignored; overflow gives HUGE_VAL, and anything that is not a
  // number gives nullopt.
  EXPECT_EQ(jt::number_value(" -12.5e1 "), -125.0);
  EXPECT_EQ(jt::number_value("1e999"), HUGE_VAL);
  EXPECT_EQ(jt::number_value("\"1\""), std::nullopt);
  EXPECT_EQ(jt::number_value("null"), std::nullopt);
  // Whitespace is removed only outside strings, so the spaces inside " x " and "a b" stay.
  EXPECT_EQ(jt::minify(" { \"a b\" : [ 1 , \" x \" ] } "), "{\"a b\":[1,\" x \"]}");
}

// Numbers compare by value, strings after unescaping, and objects without regard to order with the
// last repeated key winning; arrays keep their order, and values of different types never match.
TEST(JsonText, Equality) {
  const std::pair<const char*, const char*> same[] = {
      {"3", "3.0"}, {"3", "30e-1"}, {"null", " null "}, {"\"\\u0061\"", "\"a\""},
      {"{\"a\":1,\"b\":[1,2]}", "{ \"b\" : [1, 2], \"a\" : 1 }"}, {"{\"a\":1,\"a\":2}", "{\"a\":2}"}, {"[]", "[ ]"},
  };
  const std::pair<const char*, const char*> different[] = {
      {"3", "\"3\""}, {"null", "false"}, {"[1,2]", "[2,1]"}, {"{\"a\":1}", "{\"a\":1,\"b\":1}"}, {"{}", "[]"}, {"2", "3"},
  };
  for (auto [a, b] : same) EXPECT_TRUE(jt::equal(a, b)) << a << " = " << b;
  for (auto [a, b] : different) EXPECT_FALSE(jt::equal(a, b)) << a << " != " << b;
}

// ----- against a tree parser, on random and deep texts (fixed seed) -----

// Random JSON text: containers nest up to `depth`, whitespace and number spellings vary,
// strings use escapes, objects repeat keys. No lone surrogates (the tree parser refuses
// them; the page's JSON.parse and our scanner accept them).
class Gen {
 public:
  // A fixed seed makes the same sequence of texts come out on every run.
  explicit Gen(unsigned seed) : rng_(seed) {}

  // At depth 0 only kinds 0 to 5 are drawn, all scalars, with numbers and strings each taking two
  // of the six; above zero, kinds 6 and 7 give arrays and 8 gives objects, each holding 0 to 3
  // entries.
  std::string value(int depth) {
    const int kind = static_cast<int>(pick(depth > 0 ? 9 : 6));
    switch (kind) {
      case 0: return "null";
      case 1: return pick(2) ? "true" : "false";
      case 2: return number();
      case 3: case 4: return string();
      case 5: return number();
      case 6: case 7: {
        std::string out = "[" + ws();
        const auto n = pick(4);
        // A comma comes before every element except the first, and each element may carry
        // whitespace on either side.
        for (unsigned i = 0; i < n; ++i) out += (i ? "," + ws() : "") + value(depth - 1) + ws();
        return out + "]";
      }
      default: {
        std::string out = "{" + ws();
        const auto n = pick(4);
        for (unsigned i = 0; i < n; ++i) out += (i ? "," + ws() : "") + key() + ws() + ":" + ws() + value(depth - 1) + ws();
        return out + "}";
      }
    }
  }

  // The same value spelled differently: whitespace, number forms, escapes, member order
  // (the last of a repeated key stays last).
  std::string respell(const nlohmann::json& v) {
    if (v.is_object()) {
      std::vector<std::string> parts;
      for (const auto& [k, x] : v.items()) parts.push_back(quote(k) + ws() + ":" + ws() + respell(x));
      // Shuffling cannot change which value a key holds, because the parsed tree keeps each key
      // once.
      std::shuffle(parts.begin(), parts.end(), rng_);
      std::string out = "{" + ws();
      for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? "," + ws() : "") + parts[i];
      return out + ws() + "}";
    }
    if (v.is_array()) {
      std::string out = "[" + ws();
      for (std::size_t i = 0; i < v.size(); ++i) out += (i ? "," + ws() : "") + respell(v[i]);
      return out + ws() + "]";
    }
    // Integers sometimes gain ".0", a spelling that equal must still treat as the same number.
    if (v.is_number_integer() && pick(2)) return std::to_string(v.get<long long>()) + ".0";
    if (v.is_string()) return quote(v.get<std::string>());
    // Floats, booleans and null use nlohmann's own spelling, which may differ from the generated
    // one.
    return v.dump();
  }

  // One random edit of a text: a byte dropped, doubled or replaced by a JSON-significant one.
  std::string mutate(std::string t) {
    // The replacement bytes are those that shape JSON structure, numbers and escapes, so an edit
    // is likely to matter.
    static const std::string kBytes = "{}[],:\"0-.eE \\tu";
    // With an empty text, pick(0) would draw from 0 up to the largest unsigned value, giving an
    // index outside the text.
    if (t.empty()) return t;
    const auto at = pick(static_cast<unsigned>(t.size()));
    switch (pick(3)) {
      case 0: t.erase(at, 1); break;
      case 1: t.insert(at, 1, t[at]); break;
      default: t[at] = kBytes[pick(static_cast<unsigned>(kBytes.size()))];
    }
    return t;
  }

  // Draws uniformly from 0 to n - 1; n must be at least 1.
  unsigned pick(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(rng_); }

 private:
  std::string ws() {
    // Three of the seven entries are empty, so most gaps carry no whitespace.
    static const char* kWs[] = {"", "", "", " ", "\n", "\t ", "\r\n  "};
    return kWs[pick(7)];
  }
  std::string number() {
    static const char* kNumbers[] = {"0", "-0", "1", "-7", "12", "100", "1e2", "1E+2", "2.5", "-0.125", "25e-1", "3.0", "1000000"};
    // The 13 passed to pick must equal the length of kNumbers.
    return kNumbers[pick(13)];
  }
  // Keys are drawn from only three one-letter names, so repeats within an object are common.
  std::string key() { return quote(std::string(1, static_cast<char>('a' + pick(3)))); }
  std::string string() {
    static const char* kPieces[] = {"a", "Laporan", " ", "\xC3\xA9", "\xE2\x80\xA6", "\xF0\x9F\x98\x80", "\"", "\\", "\n"};
    std::string s;
    const auto n = pick(4);
    // The 9 passed to pick must equal the length of kPieces; the multibyte pieces pass through
    // quote unescaped.
    for (unsigned i = 0; i < n; ++i) s += kPieces[pick(9)];
    return quote(s);
  }
  // A string literal with some characters escaped in various ways.
  std::string quote(const std::string& s) {
    std::string out = "\"";
    // Quotes, backslashes and newlines must be escaped to make a valid literal, and backslash,
    // newline and sometimes "a" each switch between two escape forms.
    for (unsigned char c : s) {
      if (c == '"') out += "\\\"";
      else if (c == '\\') out += pick(2) ? "\\\\" : "\\u005c";
      else if (c == '\n') out += pick(2) ? "\\n" : "\\u000A";
      else if (c == 'a' && pick(3) == 0) out += "\\u0061";
      else out += static_cast<char>(c);
    }
    return out + "\"";
  }

  std::mt19937 rng_;
};

TEST(JsonTextFuzz, AgreesWithATreeParser) {
  Gen gen(20250112);
  int valid_seen = 0, invalid_seen = 0, equal_seen = 0;
  for (int i = 0; i < 3000; ++i) {
    // Depth 1 to 6 makes most top-level values containers.
    const std::string text = gen.value(1 + static_cast<int>(gen.pick(6)));
    ASSERT_TRUE(jt::valid(text)) << text;
    ASSERT_TRUE(nlohmann::json::accept(text)) << text;
    const nlohmann::json tree = nlohmann::json::parse(text);

    // Validity of a damaged copy: both say the same.
    const std::string damaged = gen.mutate(text);
    const bool ok = jt::valid(damaged);
    // Every damaged copy has to get the same verdict from both checkers, whichever way it goes.
    EXPECT_EQ(ok, nlohmann::json::accept(damaged)) << damaged;
    (ok ? valid_seen : invalid_seen)++;

    // Equality with a respelling of itself, and with other values.
    EXPECT_TRUE(jt::equal(text, gen.respell(tree))) << text << "\n" << gen.respell(tree);
    const std::string other = gen.value(1 + static_cast<int>(gen.pick(3)));
    const bool same = nlohmann::json::parse(other) == tree;
    EXPECT_EQ(jt::equal(text, other), same) << text << "\n" << other;
    equal_seen += same;
    // Only a damaged copy both checkers accept can be parsed here, since nlohmann::json::parse
    // throws on invalid text.
    if (ok) EXPECT_EQ(jt::equal(text, damaged), nlohmann::json::parse(damaged) == tree) << text << "\n" << damaged;
  }
  // The draw really exercised both sides.
  EXPECT_GT(valid_seen, 100);
  EXPECT_GT(invalid_seen, 100);
  EXPECT_GT(equal_seen, 10);
}

TEST(JsonTextFuzz, DeepNesting) {
  constexpr int kDeep = 100000;
  auto nest = [](const std::string& open, const std::string& inner, const std::string& close, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += open;
    out += inner;
    for (int i = 0; i < n; ++i) out += close;
    return out;
  };
  // Each text is 100000 levels deep, far beyond what a recursive reader's stack would usually
  // bear.
  const std::string arrays = nest("[", "1", "]", kDeep);
  const std::string arrays_spaced = nest("[ ", "1.0", " ]", kDeep);
  const std::string arrays_other = nest("[", "2", "]", kDeep);
  const std::string objects = nest("{\"a\":", "{\"b\":1,\"c\":[]}", "}", kDeep);
  // Same nesting with spacing added and the innermost members swapped, so equal must ignore both.
  const std::string objects_reordered = nest("{ \"a\" : ", "{\"c\":[],\"b\":1}", "}", kDeep);
  for (const auto* t : {&arrays, &arrays_spaced, &objects}) {
    EXPECT_TRUE(jt::valid(*t));
    EXPECT_TRUE(nlohmann::json::accept(*t));
    const std::string cut = t->substr(0, t->size() - 1);
    // Removing the final closing byte leaves one level unclosed, which both checkers must reject.
    EXPECT_FALSE(jt::valid(cut));
    EXPECT_FALSE(nlohmann::json::accept(cut));
  }
  EXPECT_TRUE(jt::equal(arrays, arrays_spaced));
  EXPECT_FALSE(jt::equal(arrays, arrays_other));
  EXPECT_TRUE(jt::equal(objects, objects_reordered));
  EXPECT_FALSE(jt::equal(objects, arrays));
  // An object with very many keys compares in n log n, not n².
  std::string wide_a = "{", wide_b = "{";
  for (int i = 0; i < 50000; ++i) {
    wide_a += (i ? "," : "") + std::string("\"k") + std::to_string(i) + "\":" + std::to_string(i);
    // wide_b holds the same 50000 members in reverse order.
    wide_b += (i ? "," : "") + std::string("\"k") + std::to_string(49999 - i) + "\":" + std::to_string(49999 - i);
  }
  EXPECT_TRUE(jt::equal(wide_a + "}", wide_b + "}"));
}

}  // namespace
}  // namespace tulima
