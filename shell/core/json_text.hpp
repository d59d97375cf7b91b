// JSON kept as text. The work state is tens of megabytes of items the shell never looks
// into, so it is checked with one allocation-free pass and taken apart into spans of the
// original text instead of being parsed into a tree and printed again.
//
// Accepts exactly what the page's JSON.parse accepts, including escaped lone surrogates
// ("\ud800"), which the page's JSON.stringify emits for broken text and which tree
// parsers commonly refuse.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tulima::json_text {

// One JSON value in UTF-8 with only JSON whitespace around it (a byte-order mark is not
// whitespace). When `delta` is given it is set to whether the value is an object whose
// member "delta" (its last occurrence) is the literal true.
bool valid(std::string_view text, bool* delta = nullptr);

// The helpers below expect text that passed valid() (or a span taken from it).

// The value without the whitespace around it.
std::string_view trim(std::string_view v);

bool is_object(std::string_view v);
bool is_array(std::string_view v);

// Members of an object in text order (keys decoded); empty when v is not an object.
std::vector<std::pair<std::string, std::string_view>> members(std::string_view v);
// The last occurrence of a member, as JSON.parse keeps it; nullopt when absent or v is not an object.
std::optional<std::string_view> member(std::string_view v, std::string_view key);
// Elements of an array; empty when v is not an array.
std::vector<std::string_view> elements(std::string_view v);

// The decoded text of a string value (lone surrogates as their three-byte forms), else nullopt.
std::optional<std::string> string_value(std::string_view v);
// A number value, else nullopt.
std::optional<double> number_value(std::string_view v);

// The value without insignificant whitespace.
std::string minify(std::string_view v);

// JSON equality: numbers by value, strings by decoded text, objects regardless of member
// order (last occurrence of a key counts), arrays element by element. Without recursion
// and in one pass over each text however deep it nests: the page controls both sides.
bool equal(std::string_view a, std::string_view b);

}  // namespace tulima::json_text
