#pragma once
// Text from files and profiles shown on one line: error lines, dumps, the profile tool.
#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace prowl {

// Length of the valid UTF-8 sequence starting at text[i] (no overlong forms, surrogates or
// values past U+10FFFF), or 0 when the bytes there are not one.
std::size_t utf8_sequence_length(std::string_view text, std::size_t i);

// The text with control bytes, backslashes and invalid UTF-8 written as \xNN, so it stays one
// line and shows what the bytes were.
std::string escape_text(std::string_view text);

// A line for an error message built from what a user typed or a file held: escaped as above,
// with any word longer than `max_word` bytes cut to its start and its length, so a huge token
// cannot flood the terminal.
std::string error_line(std::string_view text, std::size_t max_word = 80);

// A short look at a JSON value for an error line: a scalar as written (cut to about `max`
// characters), an array or object by its size only, so a deep or huge value costs nothing.
std::string json_excerpt(const nlohmann::json& value, std::size_t max = 40);

}  // namespace prowl
