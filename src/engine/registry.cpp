/*
 * Decodes JSON into component fields and operation arguments, and holds the lookup table of
 * component types. Field decoding throws load_error on a value it refuses, while convert_arg
 * returns false and leaves its output alone. A type enters through insert, which fills a name
 * index that owns the type_info and a type index that only points at it; the find functions return
 * null for what is not registered.
 */
#include "engine/registry.h"

#include <cmath>
#include <cstdio>

#include "engine/scene_loader.h"
#include "engine/text_escape.h"

namespace prowl {

const char* to_string(arg_kind k) {
  switch (k) {
    case arg_kind::none:
      return "no argument";
    case arg_kind::int_:
      return "an int";
    case arg_kind::float_:
      return "a float";
    case arg_kind::bool_:
      return "a bool";
    case arg_kind::string_:
      return "a string";
  }
  return "?";
}

namespace detail {
void bad_field(const char* want, const nlohmann::json& got) {
  // An excerpt, never a dump: a value nested 100,000 deep or 1 MB long costs nothing here.
  throw load_error(std::string("is not ") + want + " (got " + json_excerpt(got) + ")");
}

// Callers check is_number first, since get<double> throws the JSON library's own exception for
// other kinds. The bound is tested while the value is still a double, because narrowing one
// outside float's range is undefined.
float to_float(const nlohmann::json& j, double limit) {
  const double v = j.get<double>();
  if (std::isfinite(v) && std::abs(v) <= limit) return static_cast<float>(v);
  if (limit >= max_float_field) bad_field("a number in the float range", j);
  // A field with a tighter bound says it the way the object position line does.
  char bound[32];
  std::snprintf(bound, sizeof bound, "%.0f", limit);
  throw load_error("holds " + json_excerpt(j) + ", beyond +-" + bound);
}

void out_of_limits(const nlohmann::json& got, double least, double most) {
  auto shown = [](double v) {
    // A whole double is dumped with a trailing .0, which is cut here, so limits 0 and 100 read as
    // "from 0 to 100".
    std::string s = nlohmann::json(v).dump();
    if (s.size() > 2 && s.ends_with(".0")) s.resize(s.size() - 2);
    return s;
  };
  std::string range = std::isinf(most)    ? "at least " + shown(least)
                      : std::isinf(least) ? "at most " + shown(most)
                                          : "from " + shown(least) + " to " + shown(most);
  throw load_error("is " + got.dump() + ", but must be " + range);
}
}  // namespace detail

// Reports a gap as a fault and carries on to the next. For from 0, to 2 and buttons passing 0 and
// 2, the one fault is for 1. The default range 0 to -1 runs no loop and asks only that some button
// calls the operation.
void check_context::want_buttons(std::initializer_list<wanted_call> calls) {
  const auto& bound = button_calls();
  for (const wanted_call& w : calls) {
    auto it = bound.find(w.op);
    if (it == bound.end()) {
      fault(nullptr, std::string("no button calls ") + w.op);
      continue;
    }
    for (int a = w.from; a <= w.to; ++a)
      if (!it->second.count(a))
        fault(nullptr, std::string("no button calls ") + w.op + " with " + std::to_string(a));
  }
}

void field_codec<int>::decode(int& f, const nlohmann::json& j, load_context&) {
  // Read into 64 bits before the range test, so 3000000000 is refused instead of wrapping. 3.0 is
  // a float to the JSON library and is refused as well.
  if (j.is_number_integer()) {
    auto v = j.get<int64_t>();
    if (v >= INT32_MIN && v <= INT32_MAX) {
      f = static_cast<int>(v);
      return;
    }
  }
  detail::bad_field("a 32-bit int", j);
}

namespace {
// N comes from the caller's array, so a vec3 takes exactly three numbers and a vec2 two. Both
// callers assign the field only after this returns, so a bad element leaves it unchanged.
template <std::size_t N>
void read_floats(float (&out)[N], const nlohmann::json& j, const char* want) {
  if (!j.is_array() || j.size() != N) detail::bad_field(want, j);
  for (std::size_t i = 0; i < N; ++i) {
    if (!j[i].is_number()) detail::bad_field(want, j);
    // Coordinates and sizes beyond this are more than any level can need.
    out[i] = detail::to_float(j[i], max_coordinate);
  }
}
}  // namespace

void field_codec<vec3>::decode(vec3& f, const nlohmann::json& j, load_context&) {
  float v[3];
  read_floats(v, j, "an [x, y, z] array");
  f = {v[0], v[1], v[2]};
}

void field_codec<vec2>::decode(vec2& f, const nlohmann::json& j, load_context&) {
  float v[2];
  read_floats(v, j, "an [x, y] array");
  f = {v[0], v[1]};
}

// Ints and bools convert to each other and an int becomes a float, but a float never becomes an
// int or a bool. On success out holds exactly the wanted alternative, which the std::get calls in
// the registered operations rely on.
bool convert_arg(const op_arg& in, arg_kind want, op_arg& out) {
  switch (want) {
    case arg_kind::none:
      out = std::monostate{};
      return true;  // a fixed argument an operation does not take is ignored
    case arg_kind::int_:
      if (auto* i = std::get_if<int>(&in)) {
        out = *i;
        return true;
      }
      if (auto* b = std::get_if<bool>(&in)) {
        out = *b ? 1 : 0;
        return true;
      }
      return false;
    case arg_kind::float_:
      if (auto* i = std::get_if<int>(&in)) {
        out = static_cast<float>(*i);
        return true;
      }
      if (auto* f = std::get_if<float>(&in)) {
        out = *f;
        return true;
      }
      return false;
    case arg_kind::bool_:
      if (auto* b = std::get_if<bool>(&in)) {
        out = *b;
        return true;
      }
      if (auto* i = std::get_if<int>(&in)) {
        out = *i != 0;
        return true;
      }
      return false;
    case arg_kind::string_:
      if (auto* s = std::get_if<std::string>(&in)) {
        out = *s;
        return true;
      }
      return false;
  }
  return false;
}

op_arg arg_from_json(const nlohmann::json& j) {
  if (j.is_boolean()) return j.get<bool>();
  // Integers are tested before is_number, which accepts them too; as a float, 3 would later be
  // refused for an int operation.
  if (j.is_number_integer()) return static_cast<int>(j.get<int64_t>());
  if (j.is_number()) {
    const double v = j.get<double>();
    return std::isfinite(v) && std::abs(v) <= detail::max_float_field ? static_cast<float>(v)
                                                                      : 0.0F;
  }
  if (j.is_string()) return j.get<std::string>();
  return std::monostate{};
}

const field_info* type_info::find_field(std::string_view n) const {
  // Loading asks this for every field of every component: names are short, compared in place.
  for (auto& f : fields) {
    if (f.name.size() != n.size()) continue;
    std::size_t i = 0;
    while (i < n.size() && f.name[i] == n[i]) ++i;
    if (i == n.size()) return &f;
  }
  return nullptr;
}

const op_info* type_info::find_op(std::string_view n) const {
  for (auto& o : ops)
    if (o.name == n) return &o;
  return nullptr;
}

type_info& type_registry::insert(std::unique_ptr<type_info> info) {
  if (by_name_.count(info->name))
    throw std::logic_error("component type registered twice: " + info->name);
  // The reference outlives the move below, since moving the unique_ptr leaves the type_info where
  // it is. One C++ type under two names keeps both names, while lookup by type finds the later
  // one.
  type_info& ref = *info;
  by_type_[ref.type] = &ref;
  by_name_.emplace(ref.name, std::move(info));
  return ref;
}

const type_info* type_registry::find(std::string_view name) const {
  // by_name_ compares with std::less<>, so the string_view is looked up without building a string.
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : it->second.get();
}

const type_info* type_registry::find(std::type_index t) const {
  auto it = by_type_.find(t);
  return it == by_type_.end() ? nullptr : it->second;
}

std::vector<const type_info*> type_registry::all() const {
  std::vector<const type_info*> out;
  for (auto& [n, t] : by_name_) out.push_back(t.get());
  return out;
}

}  // namespace prowl
