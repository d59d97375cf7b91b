// JSON as text: the validity check matches what the page's JSON.parse accepts, and the
// span helpers read the members the work-state merge needs.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/json_text.hpp"

namespace tulima {
namespace {

namespace jt = json_text;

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
  EXPECT_FALSE(jt::valid(std::string_view("[1]\0", 4)));
  // Deep nesting is no problem for the scanner.
  std::string deep = std::string(200000, '[') + std::string(200000, ']');
  EXPECT_TRUE(jt::valid(deep));
  EXPECT_FALSE(jt::valid(deep.substr(1)));
}

TEST(JsonText, AgreesWithATreeParserOnOrdinaryText) {
  // Everything the tree parser accepts here, the scanner accepts, and the other way round.
  const char* texts[] = {"{\"a\":[1,2,{\"b\":null}],\"c\":\"\\u00e9\"}", "[1,2", "{\"a\":1}x", "  [ ]  ", "\"\\ud83d\\ude00\"",
                         "[-1.5e3, 0.25, 10]", "{\"\":\"\"}", "[\"\\u0000\"]"};
  for (const char* t : texts) EXPECT_EQ(jt::valid(t), nlohmann::json::accept(t)) << t;
}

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
    bool delta = !c.delta;
    ASSERT_TRUE(jt::valid(c.text, &delta)) << c.text;
    EXPECT_EQ(delta, c.delta) << c.text;
  }
}

TEST(JsonText, Spans) {
  const std::string obj = R"( {"id":"a\"b","at": 12.5 ,"n":{"x":[1,"]}"]},"id":"last","e":[] } )";
  ASSERT_TRUE(jt::valid(obj));
  EXPECT_EQ(jt::member(obj, "id"), "\"last\"");
  EXPECT_EQ(jt::member(obj, "at"), "12.5");
  EXPECT_EQ(jt::member(obj, "n"), R"({"x":[1,"]}"]})");
  EXPECT_EQ(jt::member(obj, "missing"), std::nullopt);
  EXPECT_EQ(jt::member("[1]", "id"), std::nullopt);
  auto m = jt::members(obj);
  ASSERT_EQ(m.size(), 5u);
  EXPECT_EQ(m[0].first, "id");
  EXPECT_EQ(m[0].second, R"("a\"b")");
  EXPECT_EQ(jt::elements(R"([ 1 , "a,b" , {"c":[2,3]} , [] ])"),
            (std::vector<std::string_view>{"1", "\"a,b\"", "{\"c\":[2,3]}", "[]"}));
  EXPECT_TRUE(jt::elements("{}").empty());
  EXPECT_TRUE(jt::elements("[]").empty());
}

TEST(JsonText, Values) {
  EXPECT_EQ(jt::string_value(R"("a\"b\\c\/\n\u00e9\ud83d\ude00")"), "a\"b\\c/\n\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(jt::string_value(R"("\ud800")"), "\xED\xA0\x80") << "a lone surrogate keeps its three-byte form";
  EXPECT_EQ(jt::string_value("12"), std::nullopt);
  EXPECT_EQ(jt::number_value(" -12.5e1 "), -125.0);
  EXPECT_EQ(jt::number_value("1e999"), HUGE_VAL);
  EXPECT_EQ(jt::number_value("\"1\""), std::nullopt);
  EXPECT_EQ(jt::number_value("null"), std::nullopt);
  EXPECT_EQ(jt::minify(" { \"a b\" : [ 1 , \" x \" ] } "), "{\"a b\":[1,\" x \"]}");
}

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

}  // namespace
}  // namespace tulima
