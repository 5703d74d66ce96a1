#pragma once
// One description per component type: its name, the fields data may set, and the operations that
// buttons, scheduled calls and animation events may call by name.
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/scene_object.h"

namespace prowl {

// The fixed argument of an operation call.
using op_arg = std::variant<std::monostate, int, float, bool, std::string>;
enum class arg_kind { none, int_, float_, bool_, string_ };
const char* to_string(arg_kind k);

// Thrown by the loader and by field decoding; the loader adds the file and object path.
struct load_error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What decoding a field may ask of the loader.
class load_context {
 public:
  virtual ~load_context() = default;
  // An object by path: "/A/B" from the scene root, "A/B" from the root of the file being loaded
  // (the prefab instance), "#N" segments address child N. Throws load_error when nothing is there.
  virtual scene_object* resolve_object(const std::string& path) = 0;
  // Throws load_error unless `name` is an icon of the content's atlas (empty: no icon).
  virtual void check_icon(const std::string& name) = 0;
};

// Maps references into a copied subtree onto the copies.
using remap_fn = std::function<scene_object*(scene_object*)>;

// The values a number field accepts; data outside them is a load error naming the field.
struct field_limits {
  double least = -std::numeric_limits<double>::infinity();
  double most = std::numeric_limits<double>::infinity();
};

// What a type's own check of loaded content may ask: the scene's components, what its buttons
// call, and where a fault goes. The content check drives it over every scene and prefab.
class check_context {
 public:
  virtual ~check_context() = default;
  // One fault about an object (the line starts with its file and path), or the file when null.
  virtual void fault(const scene_object* about, const std::string& text) = 0;
  // Every component of the scene or prefab being checked.
  virtual const std::vector<component*>& components() const = 0;
  // "Type.Op" of every button binding, with the int arguments it passes (-1: none).
  virtual const std::map<std::string, std::set<int>>& button_calls() const = 0;

  // The scene's component of type T (the last of several), or null.
  template <class T>
  T* single() const {
    T* found = nullptr;
    for (component* c : components())
      if (auto* t = dynamic_cast<T*>(c)) found = t;
    return found;
  }

  // Each operation some button must call, with every int argument from..to (to < from: none).
  struct wanted_call {
    const char* op;  // "Type.Op"
    int from = 0, to = -1;
  };
  void want_buttons(std::initializer_list<wanted_call> calls);
};

struct field_info {
  std::string name;
  std::string type_name;
  field_limits limits;             // numbers only
  std::vector<std::string> names;  // an enum's names, in data
  std::function<void(component&, const nlohmann::json&, load_context&)> decode;
  std::function<void(component&, const remap_fn&)>
      remap;  // empty when the field holds no reference
  // Where the field sits in a component of the type; empty for fields the type decodes itself.
  std::function<const void*(const component&)> address;
};

struct op_info {
  std::string name;
  arg_kind arg = arg_kind::none;
  std::function<void(component&, const op_arg&)> call;
  component::member_op member = nullptr;  // the member behind an op without argument
};

struct type_info {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<component>()> create;
  std::function<std::unique_ptr<component>(const component&)> clone;
  std::vector<field_info> fields;
  // Which frame callbacks the type overrides; the frame loop visits only those.
  bool has_start = true, has_update = true, has_late_update = true;
  std::vector<op_info> ops;
  // Runs after every field of a loaded component is set (checks and derived values).
  std::function<void(component&)> after_load;
  // The type's own content check, run by `prowl check` on every loaded instance; set when the
  // type declares `static void validate(T&, check_context&)`.
  std::function<void(component&, check_context&)> validate;

  const field_info* find_field(std::string_view n) const;
  const op_info* find_op(std::string_view n) const;
};

// Converts an argument to the kind an operation takes; returns false when it cannot.
bool convert_arg(const op_arg& in, arg_kind want, op_arg& out);
op_arg arg_from_json(const nlohmann::json& j);

// ---- field codecs: how a C++ field type reads from JSON --------------------------------------

template <class F, class = void>
struct field_codec;

namespace detail {
[[noreturn]] void bad_field(const char* want, const nlohmann::json& got);
// Just under FLT_MAX: a double past it has no float value.
inline constexpr double max_float_field = 3.4e38;
// A JSON number as a float; a load error when it is not finite or beyond `limit`.
float to_float(const nlohmann::json& j, double limit = max_float_field);
[[noreturn]] void out_of_limits(const nlohmann::json& got, double least, double most);
}  // namespace detail

template <>
struct field_codec<bool> {
  static constexpr const char* name = "bool";
  static void decode(bool& f, const nlohmann::json& j, load_context&) {
    if (!j.is_boolean()) detail::bad_field("a bool", j);
    f = j.get<bool>();
  }
};
template <>
struct field_codec<int> {
  static constexpr const char* name = "int";
  static void decode(int& f, const nlohmann::json& j, load_context&);
};
template <>
struct field_codec<float> {
  static constexpr const char* name = "float";
  static void decode(float& f, const nlohmann::json& j, load_context&) {
    if (!j.is_number()) detail::bad_field("a number", j);
    f = detail::to_float(j);
  }
};
template <>
struct field_codec<std::string> {
  static constexpr const char* name = "string";
  static void decode(std::string& f, const nlohmann::json& j, load_context&) {
    if (!j.is_string()) detail::bad_field("a string", j);
    f = j.get<std::string>();
  }
};
template <>
struct field_codec<vec3> {
  static constexpr const char* name = "vec3";
  static void decode(vec3& f, const nlohmann::json& j, load_context&);
};
template <>
struct field_codec<vec2> {
  static constexpr const char* name = "vec2";
  static void decode(vec2& f, const nlohmann::json& j, load_context&);
};
template <>
struct field_codec<scene_object*> {
  static constexpr const char* name = "object";
  static void decode(scene_object*& f, const nlohmann::json& j, load_context& ctx) {
    if (j.is_null()) {
      f = nullptr;
      return;
    }
    if (!j.is_string()) detail::bad_field("an object path", j);
    f = ctx.resolve_object(j.get<std::string>());
  }
  static void remap(scene_object*& f, const remap_fn& m) { f = m(f); }
};
// A component reference: the path names an object, the field's type picks its component.
template <class C>
struct field_codec<C*, std::enable_if_t<std::is_base_of_v<component, C>>> {
  static constexpr const char* name = "component";
  static void decode(C*& f, const nlohmann::json& j, load_context& ctx) {
    if (j.is_null()) {
      f = nullptr;
      return;
    }
    if (!j.is_string()) detail::bad_field("an object path", j);
    scene_object* o = ctx.resolve_object(j.get<std::string>());
    f = o->get_component<C>();
    if (!f) throw load_error("'" + j.get<std::string>() + "' has no component of the field's type");
  }
  static void remap(C*& f, const remap_fn& m) {
    if (!f) return;
    scene_object* o = m(&f->object());
    if (o != &f->object()) f = o->get_component<C>();
  }
};
template <class E>
struct field_codec<std::vector<E>> {
  static constexpr const char* name = "array";
  static void decode(std::vector<E>& f, const nlohmann::json& j, load_context& ctx) {
    if (!j.is_array()) detail::bad_field("an array", j);
    std::vector<E> out(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      try {
        field_codec<E>::decode(out[i], j[i], ctx);
      } catch (const load_error& e) {
        throw load_error("[" + std::to_string(i) + "] " + e.what());
      }
    }
    f = std::move(out);
  }
  static void remap(std::vector<E>& f, const remap_fn& m) {
    if constexpr (requires(E & e) { field_codec<E>::remap(e, m); })
      for (auto& e : f) field_codec<E>::remap(e, m);
  }
};

template <class F>
concept has_remap = requires(F& f, const remap_fn& m) {
  field_codec<F>::remap(f, m);
};

// ---- the per-type builder ---------------------------------------------------------------------

template <class T>
class type_builder {
 public:
  explicit type_builder(type_info& info) : info_(info) {}

  template <class F>
  type_builder& field(std::string name, F T::*member) {
    field_info f;
    f.name = std::move(name);
    f.type_name = field_codec<F>::name;
    f.decode = [member](component& c, const nlohmann::json& j, load_context& ctx) {
      field_codec<F>::decode(static_cast<T&>(c).*member, j, ctx);
    };
    if constexpr (has_remap<F>)
      f.remap = [member](component& c, const remap_fn& m) {
        field_codec<F>::remap(static_cast<T&>(c).*member, m);
      };
    f.address = address_of(member);
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // A number field with the values it accepts: `.field("health", &T::health, {0, 100})`.
  template <class F>
  requires std::is_arithmetic_v<F> &&
      (!std::is_same_v<F, bool>)type_builder& field(std::string name, F T::*member,
                                                    field_limits limits) {
    field(std::move(name), member);
    field_info& f = info_.fields.back();
    f.limits = limits;
    f.decode = [member, limits](component& c, const nlohmann::json& j, load_context& ctx) {
      F& v = static_cast<T&>(c).*member;
      field_codec<F>::decode(v, j, ctx);
      if (static_cast<double>(v) < limits.least || static_cast<double>(v) > limits.most)
        detail::out_of_limits(j, limits.least, limits.most);
    };
    return *this;
  }

  // An enum field written in data by name; each name is paired with its value, so reordering
  // the enum cannot change what a scene means.
  template <class E>
  type_builder& enum_field(std::string name, E T::*member,
                           std::vector<std::pair<std::string, E>> values) {
    field_info f;
    f.name = std::move(name);
    f.type_name = "enum";
    for (auto& [n, v] : values) f.names.push_back(n);
    f.decode = [member, values](component& c, const nlohmann::json& j, load_context&) {
      if (j.is_string())
        for (auto& [n, v] : values)
          if (n == j.get<std::string>()) {
            static_cast<T&>(c).*member = v;
            return;
          }
      std::string all;
      for (auto& [n, v] : values) all += (all.empty() ? "" : ", ") + n;
      detail::bad_field(("one of " + all).c_str(), j);
    };
    f.address = address_of(member);
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // A field decoded by the type itself (for shapes the codecs do not cover).
  type_builder& custom_field(std::string name,
                             std::function<void(T&, const nlohmann::json&, load_context&)> fn,
                             std::function<void(T&, const remap_fn&)> remap = {}) {
    field_info f;
    f.name = std::move(name);
    f.type_name = "custom";
    f.decode = [fn](component& c, const nlohmann::json& j, load_context& ctx) {
      fn(static_cast<T&>(c), j, ctx);
    };
    if (remap) f.remap = [remap](component& c, const remap_fn& m) { remap(static_cast<T&>(c), m); };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  type_builder& op(std::string name, void (T::*fn)()) {
    info_.ops.push_back({std::move(name), arg_kind::none,
                         [fn](component& c, const op_arg&) { (static_cast<T&>(c).*fn)(); },
                         static_cast<component::member_op>(fn)});
    return *this;
  }
  type_builder& op(std::string name, void (T::*fn)(int)) {
    info_.ops.push_back({std::move(name), arg_kind::int_, [fn](component& c, const op_arg& a) {
                           (static_cast<T&>(c).*fn)(std::get<int>(a));
                         }});
    return *this;
  }
  type_builder& op(std::string name, void (T::*fn)(float)) {
    info_.ops.push_back({std::move(name), arg_kind::float_, [fn](component& c, const op_arg& a) {
                           (static_cast<T&>(c).*fn)(std::get<float>(a));
                         }});
    return *this;
  }
  type_builder& op(std::string name, void (T::*fn)(bool)) {
    info_.ops.push_back({std::move(name), arg_kind::bool_, [fn](component& c, const op_arg& a) {
                           (static_cast<T&>(c).*fn)(std::get<bool>(a));
                         }});
    return *this;
  }
  type_builder& op(std::string name, void (T::*fn)(std::string)) {
    info_.ops.push_back({std::move(name), arg_kind::string_, [fn](component& c, const op_arg& a) {
                           (static_cast<T&>(c).*fn)(std::get<std::string>(a));
                         }});
    return *this;
  }
  type_builder& op(std::string name, void (T::*fn)(const std::string&)) {
    info_.ops.push_back({std::move(name), arg_kind::string_, [fn](component& c, const op_arg& a) {
                           (static_cast<T&>(c).*fn)(std::get<std::string>(a));
                         }});
    return *this;
  }

  type_builder& after_load(std::function<void(T&)> fn) {
    info_.after_load = [fn](component& c) { fn(static_cast<T&>(c)); };
    return *this;
  }

 private:
  template <class F>
  static std::function<const void*(const component&)> address_of(F T::*member) {
    return
        [member](const component& c) -> const void* { return &(static_cast<const T&>(c).*member); };
  }

  type_info& info_;
};

// Types by name. Built once at start-up, read-only afterwards, shared by every engine instance.
class type_registry {
 public:
  // Registers T under `name`; T describes itself in `static void reflect(type_builder<T>&)`.
  template <class T>
  type_info& add(std::string name) {
    auto info = std::make_unique<type_info>();
    info->name = std::move(name);
    info->type = typeid(T);
    info->create = [] { return std::make_unique<T>(); };
    info->clone = [](const component& c) { return std::make_unique<T>(static_cast<const T&>(c)); };
    // &T::update names component::update unless T (or a base between) declares its own.
    info->has_start = !std::is_same_v<decltype(&T::start), void (component::*)()>;
    info->has_update = !std::is_same_v<decltype(&T::update), void (component::*)()>;
    info->has_late_update = !std::is_same_v<decltype(&T::late_update), void (component::*)()>;
    // A type that declares `static void validate(T&, check_context&)` checks its own content.
    if constexpr (requires(T & t, check_context & ctx) { T::validate(t, ctx); })
      info->validate = [](component& c, check_context& ctx) {
        T::validate(static_cast<T&>(c), ctx);
      };
    type_builder<T> b(*info);
    T::reflect(b);
    return insert(std::move(info));
  }

  const type_info* find(std::string_view name) const;
  const type_info* find(std::type_index t) const;
  std::vector<const type_info*> all() const;

 private:
  type_info& insert(std::unique_ptr<type_info> info);
  std::map<std::string, std::unique_ptr<type_info>, std::less<>> by_name_;
  std::unordered_map<std::type_index, const type_info*> by_type_;
};

}  // namespace prowl
