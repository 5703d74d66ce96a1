#pragma once
// A one-pass reader for the JSON that content files hold, several times quicker than the
// library's own parser on them, building the very same document.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string_view>

namespace prowl {

// Reads `text` into `out` and returns true, or returns false for anything it does not take:
// every kind of error, and also a number the library would refuse (beyond the double range),
// nesting deeper than `max_depth` containers, a key repeated in one object. It is never more
// lenient than the library, so on false the caller reads the text again with the library to say
// why. Numbers keep the library's kinds (unsigned, signed, float) and values bit for bit.
bool read_json_quick(std::string_view text, std::size_t max_depth, nlohmann::json& out);

}  // namespace prowl
