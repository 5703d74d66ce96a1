// The quick reader against the library's parser: whatever it takes, the library takes too and
// builds the same document, number kinds and bits included; what it refuses falls back to the
// library, so the load error lines stay the library's.
#include "engine/json_quick.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "engine/file_bytes.h"
#include "engine/scene_loader.h"
#include "host/runtime.h"

namespace prowl::testing {
namespace {

using nlohmann::json;

// Equal in kind as well as value: 1, 1u and 1.0 differ, and so do 0.0 and -0.0.
bool same_document(const json& a, const json& b) {
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case json::value_t::object: {
      if (a.size() != b.size()) return false;
      for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
        if (ia.key() != ib.key() || !same_document(*ia, *ib)) return false;
      return true;
    }
    case json::value_t::array:
      if (a.size() != b.size()) return false;
      for (std::size_t i = 0; i < a.size(); ++i)
        if (!same_document(a[i], b[i])) return false;
      return true;
    case json::value_t::number_float: {
      const double x = a.get<double>(), y = b.get<double>();
      return std::memcmp(&x, &y, sizeof x) == 0;
    }
    default:
      return a == b;
  }
}

// The quick reader may refuse anything, but what it takes must be what the library reads.
void expect_agrees(const std::string& text) {
  json quick;
  if (!read_json_quick(text, max_json_depth, quick)) return;
  json library;
  try {
    library = json::parse(text);
  } catch (const json::exception& e) {
    ADD_FAILURE() << "taken quickly, refused by the library (" << e.what() << "): " << text;
    return;
  }
  EXPECT_TRUE(same_document(quick, library))
      << text << "\nquick:   " << quick.dump() << "\nlibrary: " << library.dump();
}

TEST(QuickJson, ReadsWhatTheLibraryReadsAndRefusesTheRest) {
  struct row {
    std::string text;
    bool quick;  // the quick reader takes it
  };
  using namespace std::string_literals;
  const row rows[] = {
      // Numbers: kinds, limits, and the decimals that need more than one rounding.
      {R"([0, -0, 7, -7, 18446744073709551615, -9223372036854775808])", true},
      {R"([18446744073709551616, -9223372036854775809, 99999999999999999999999])", true},
      {R"([0.1, -0.0, 1e22, 1e23, 2.2250738585072014e-308, 4.9e-324, 1e-400, 0.30000000000000004])",
       true},
      {R"([9007199254740993, 9007199254740993.0, 1.7976931348623157e308, 123456789012345678901.5])",
       true},
      {R"([1E+2, 1e-2, 0e0, -0.0e5, 3.14159265358979323846264338327950288])", true},
      {"[1e400]", false},
      {"[-1e400]", false},
      {"[01]", false},
      {"[1.]", false},
      {"[.5]", false},
      {"[+1]", false},
      {"[1e]", false},
      {"[-]", false},
      {"[0x10]", false},
      {"[NaN]", false},
      // Strings: escapes, UTF-8 and its ill-formed kinds.
      {R"(["a\"\\\/\b\f\n\r\t", "\u00e9\u20ac\ud83d\ude00", "\u0000", ""])", true},
      {"[\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xed\x9f\xbf \xf4\x8f\xbf\xbf\"]", true},
      {"[\"\x7f\"]", true},
      {"[\"\xc0\xaf\"]", false},          // overlong
      {"[\"\xe0\x80\xaf\"]", false},      // overlong
      {"[\"\xed\xa0\x80\"]", false},      // a surrogate in UTF-8
      {"[\"\xf4\x90\x80\x80\"]", false},  // past U+10FFFF
      {"[\"\xc3\"]", false},              // cut short
      {"[\"\xff\"]", false},
      {R"(["\ud800"])", false},
      {R"(["\udc00"])", false},
      {R"(["\ud800\u0041"])", false},
      {R"(["\x"])", false},
      {R"(["\u12"])", false},
      {"[\"a\nb\"]", false},
      {"[\"a\0b\"]"s, false},
      {R"(["open)", false},
      // Structure, space, the byte-order mark, and what the loader refuses on top of the library.
      {" \t\r\n{ \"b\" : [ true , false , null ] , \"a\" : { } , \"c\" : [ ] } \n", true},
      {"\xef\xbb\xbf{\"a\": 1}", true},
      {"\xef\xbb{\"a\": 1}", false},
      {"", false},
      {"   ", false},
      {"{\"a\": 1} x", false},
      {"{\"a\": 1}{}", false},
      {"[1, 2,]", false},
      {"{\"a\": 1,}", false},
      {"{\"a\" 1}", false},
      {"{a: 1}", false},
      {"[1 2]", false},
      {"[tru]", false},
      {"[nul]", false},
      {"[1] // note", false},
      {R"({"a": 1, "a": 2})", false},
      {std::string(max_json_depth, '[') + std::string(max_json_depth, ']'), true},
      {std::string(max_json_depth + 1, '[') + std::string(max_json_depth + 1, ']'), false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text.substr(0, 80));
    json out;
    EXPECT_EQ(read_json_quick(r.text, max_json_depth, out), r.quick);
    expect_agrees(r.text);
  }
}

// Every shipped scene and prefab reads quickly into the library's document.
TEST(QuickJson, TakesEveryContentFile) {
  int files = 0;
  for (const char* dir : {"scenes", "prefabs"})
    for (const auto& entry : std::filesystem::directory_iterator(default_content_dir() / dir)) {
      SCOPED_TRACE(entry.path().string());
      const std::string text = read_file_bytes<std::string>(entry.path()).value_or("");
      json quick;
      ASSERT_TRUE(read_json_quick(text, max_json_depth, quick));
      EXPECT_TRUE(same_document(quick, json::parse(text)));
      ++files;
    }
  EXPECT_GT(files, 10);
}

// Bytes of a small document changed at random: the reader is never more lenient than the
// library, and the loader's answer is the library's either way.
TEST(QuickJson, ChangedBytesNeverTakenWrongly) {
  const std::string base =
      R"({"name": "Fox", "position": [1.5, -0.25, 3e2], "components": [{"type": "Text",)"
      R"( "text": "caf\u00e9 \ud83d\ude00", "size": 18446744073709551615, "on": true}], "k": null})";
  std::mt19937 rng(7);
  const std::string bytes = "{}[],:\"\\0123456789.eE+-tfnul \xc3\xa9\xed\xff";
  for (int i = 0; i < 3000; ++i) {
    std::string text = base;
    for (int n = 1 + static_cast<int>(rng() % 3); n > 0; --n) {
      const std::size_t at = rng() % text.size();
      const char b = bytes[rng() % bytes.size()];
      switch (rng() % 3) {
        case 0:
          text[at] = b;
          break;
        case 1:
          text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), b);
          break;
        default:
          text.erase(at, 1);
      }
    }
    expect_agrees(text);
  }
}

}  // namespace
}  // namespace prowl::testing
