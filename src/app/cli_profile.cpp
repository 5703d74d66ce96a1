#include "app/cli_profile.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <string_view>

#include "app/cli_status.h"
#include "engine/text_escape.h"
#include "platform/log.h"
#include "profile/keys.h"
#include "profile/number_format.h"
#include "profile/timestamp.h"
#include "services/data_dir.h"
#include "services/sqlite_store.h"

namespace prowl {
namespace {

// One line per value whatever was stored: control bytes and invalid UTF-8 come out escaped.
std::string format_value(const store_value& v) {
  if (const int32_t* i = std::get_if<int32_t>(&v)) return std::to_string(*i);
  if (const float* f = std::get_if<float>(&v)) return format_float(*f);
  return escape_text(std::get<std::string>(v));
}

std::string_view type_of(const store_value& v) {
  if (std::holds_alternative<int32_t>(v)) return "int";
  if (std::holds_alternative<float>(v)) return "float";
  return "string";
}

bool is_stamp(std::string_view key) {
  return key == keys::LastChestOpen.text || key == keys::LastChestOpen1.text;
}

// The stored value when it has the catalogue's type, as the game would read it.
std::optional<store_value> stored_as(const key_value_store& store, const key_info& info) {
  // A value stored under the wrong type is treated as absent, so callers fall back to the key's
  // default.
  auto v = store.find(info.text);
  if (v && type_of(*v) == info.type) return v;
  return std::nullopt;
}

// What the game reads for a stored value: whole numbers as stored (the game gives meaning to
// some outside the range, and its counters saturate), others the nearest in the key's range.
store_value as_read(const key_info& info, const store_value& v) {
  if (std::holds_alternative<int32_t>(v)) return v;
  if (const float* f = std::get_if<float>(&v))
    return nearest_valid(info.floats, *f, std::get<float>(info.def));
  return nearest_valid(info.strings, std::get<std::string>(v), std::get<std::string>(info.def));
}

// The name rule of the name dialog: 1 to 16 characters (letters, not bytes).
bool fits_name_rule(const std::string& name) {
  // Counts the bytes that do not continue a UTF-8 sequence. "Zoë" is four bytes, but the last one
  // has the form 10xxxxxx and is skipped, which gives 3 letters.
  std::size_t letters = 0;
  for (unsigned char c : name) letters += (c & 0xC0) != 0x80;
  return letters >= 1 && letters <= 16;
}

// VALUE parsed by the key's type; null when it does not fit.
std::optional<store_value> parse_value(const key_info& info, const std::string& text) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (info.type == "int") {
    int32_t v = 0;
    auto [end, ec] = std::from_chars(first, last, v);
    // The parse must use up the whole text: "12x" stops at the x and is refused. from_chars also
    // takes no leading space or plus sign, and reports a number too large for the type as an
    // error.
    if (text.empty() || ec != std::errc{} || end != last) return std::nullopt;
    return store_value{v};
  }
  if (info.type == "float") {
    float v = 0;
    auto [end, ec] = std::from_chars(first, last, v);
    // from_chars accepts "inf" and "nan", so they have to be ruled out separately.
    if (text.empty() || ec != std::errc{} || end != last || !std::isfinite(v)) return std::nullopt;
    return store_value{v};
  }
  if (is_stamp(info.text)) {
    // Only digits ever go under a stamp; "0" makes the timer ready.
    if (text.empty() || (text != "0" && parse_stamp(text) == 0)) return std::nullopt;
    // The stamp is written back from its parsed value, so the store gets the formatted digits and
    // not the text as typed.
    return store_value{format_stamp(parse_stamp(text))};
  }
  return store_value{text};
}

std::string_view expected(const key_info& info) {
  if (info.type == "int") return "an int (a whole number from -2147483648 to 2147483647)";
  if (info.type == "float") return "a float (a finite decimal number such as 12.5)";
  if (is_stamp(info.text)) return "a string of decimal digits (a time stamp in ticks)";
  return "a string";
}

// The range a key takes, for the line that refuses a value.
std::string range_text(const key_info& info) {
  if (info.type == "int")
    return "takes a whole number from " + std::to_string(info.ints.lo) + " to " +
           std::to_string(info.ints.hi);
  if (info.type == "float")
    return "takes a number from " + format_float(info.floats.lo) + " to " +
           format_float(info.floats.hi);
  if (info.strings.stamp) return "takes up to 20 decimal digits";
  return "takes one line of text of at most " + std::to_string(info.strings.max_bytes) + " bytes";
}

// Prints every key (show) or one (get) as stored; show adds how the game reads a value that
// lies outside what the game itself stores.
int show_or_get(const profile_request& request, const key_value_store& store, const key_info* info,
                std::ostream& out) {
  if (request.action == profile_action::show) {
    for (const key_info& k : all_keys()) {
      auto v = stored_as(store, k);
      out << k.text << '\t' << k.type << '\t' << format_value(v ? *v : k.def)
          << (v ? "" : "\t(default)");
      if (v && !value_in_range(k, *v)) {
        out << "\t(out of range";
        if (const store_value read = as_read(k, *v); read != *v)
          out << "; the game reads " << format_value(read);
        out << ")";
      }
      out << '\n';
    }
    for (const auto& [key, value] : store.entries()) {
      if (find_key(key) == nullptr) {
        out << escape_text(key) << '\t' << type_of(value) << '\t' << format_value(value) << '\n';
      }
    }
    return 0;
  }
  auto v = stored_as(store, *info);
  out << format_value(v ? *v : info->def) << '\n';
  return 0;
}

}  // namespace

int run_profile_command(const profile_request& request, std::ostream& out, std::ostream& err) {
  const char* verb = request.action == profile_action::show  ? "show"
                     : request.action == profile_action::get ? "get"
                                                             : "set";
  const key_info* info = nullptr;
  if (request.action != profile_action::show) {
    info = find_key(request.key);
    if (info == nullptr) {
      err << "prowl profile " << verb << ": unknown key '" << error_line(request.key)
          << "' (prowl profile show lists them)\n";
      return 2;
    }
  }
  std::optional<store_value> new_value;
  if (request.action == profile_action::set) {
    new_value = parse_value(*info, request.value);
    if (!new_value) {
      err << "prowl profile set: " << info->text << " takes " << expected(*info) << '\n';
      return 2;
    }
    if (std::string why = range_problem(*info, *new_value); !why.empty()) {
      err << "prowl profile set: " << info->text << " " << range_text(*info) << "; '"
          << escape_text(request.value.substr(0, 60)) << (request.value.size() > 60 ? "..." : "")
          << "' " << why << '\n';
      return 2;
    }
    if (info->text == keys::Name.text && !fits_name_rule(std::get<std::string>(*new_value))) {
      err << "prowl profile set: Name takes 1 to 16 characters, as the name dialog does\n";
      return 2;
    }
  }

  memory_log log;
  const std::filesystem::path path =
      request.path.empty() ? default_profile_path() : std::filesystem::path(request.path);
  if (std::string problem = profile_path_problem(path); !problem.empty()) {
    err << "prowl profile " << verb << ": " << problem << "; nothing was changed\n";
    return 2;
  }
  // Reading a profile that is not there shows the defaults and creates nothing; one that may be
  // there but cannot be reached (a folder we may not search) is no profile of defaults.
  if (request.action != profile_action::set) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
      const int error = errno;
      if (error != ENOENT) {
        err << "prowl profile " << verb << ": cannot reach " << error_line(path.string()) << " ("
            << std::strerror(error) << ")\n";
        return 1;
      }
      auto fresh = sqlite_store::in_memory();
      return show_or_get(request, *fresh, info, out);
    }
  }
  auto store = open_profile_store(path, log);
  if (!store->persistent()) {
    // The store has already said why on stderr.
    err << "prowl profile " << verb << ": cannot use " << path.string() << '\n';
    return 1;
  }

  switch (request.action) {
    case profile_action::show:
    case profile_action::get:
      return show_or_get(request, *store, info, out);
    case profile_action::set: {
      if (const int32_t* i = std::get_if<int32_t>(&*new_value)) {
        store->set_int(info->text, *i);
      } else if (const float* f = std::get_if<float>(&*new_value)) {
        store->set_float(info->text, *f);
      } else {
        store->set_string(info->text, std::get<std::string>(*new_value));
      }
      if (!store->commit()) {
        err << "prowl profile set: could not save " << path.string() << '\n';
        for (const auto& line : log.lines()) err << line << '\n';
        return 1;
      }
      return 0;
    }
  }
  return 0;
}

void add_profile_commands(CLI::App& app, std::string& profile_path_option_target) {
  auto request = std::make_shared<profile_request>();
  CLI::App* profile = app.add_subcommand("profile", "Look at or change the saved profile");
  profile->require_subcommand(1);

  auto leaf = [&, request](const char* name, const char* help, profile_action action) {
    CLI::App* sub = profile->add_subcommand(name, help);
    sub->add_option("--profile", profile_path_option_target, "Profile file")
        ->default_str(default_profile_path().string())
        ->check(profile_file);
    sub->callback([request, action, &profile_path_option_target] {
      request->action = action;
      request->path = profile_path_option_target;
      throw CLI::RuntimeError(run_profile_command(*request, std::cout, std::cerr));
    });
    return sub;
  };
  leaf("show", "Print every key with its type and value", profile_action::show);
  leaf("get", "Print the value of one key", profile_action::get)
      ->add_option("KEY", request->key, "Key")
      ->required();
  CLI::App* set = leaf("set", "Store a value under a key", profile_action::set);
  set->add_option("KEY", request->key, "Key")->required();
  set->add_option("VALUE", request->value, "Value")->required();
}

}  // namespace prowl
