#pragma once
// Animator flags and clips. A clip plays while its flag is on and can raise an operation of its
// object's components at a moment of the clip (an animation event).
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/registry.h"

namespace prowl {

struct animation_event {
  float time = 0;
  std::string op;
  op_arg arg;
};

struct animation_clip {
  std::string name;
  std::string flag;                   // the bool parameter that plays it
  uint32_t flag_number = UINT32_MAX;  // the flag's number (see animator::flag), found at first use
  float length = 1;
  bool loop = true;
  std::vector<animation_event> events;
  // Plays through once each time its flag is set, then turns the flag off (a hit, a pounce).
  bool once = false;
  float time = 0;  // where the clip is
  // The model animation drawn while it plays; "walk|run" picks whichever gait's own speed is
  // nearer the object's speed.
  std::string animation;
};

class animator : public component {
 public:
  // A flag name stands for one small number, the same in every animator, so a step that sets
  // flags every frame (each wild animal's) passes the number and no string is compared.
  using flag_id = uint32_t;
  static flag_id flag(std::string_view name);

  std::vector<animation_clip> clips;
  // Bool parameters that no clip uses are kept as well: they are the state the game reads back.
  void set_bool(flag_id f, bool v);
  bool get_bool(flag_id f) const { return f < flags_.size() && flags_[f] == on; }
  void set_bool(std::string_view name, bool v) { set_bool(flag(name), v); }
  bool get_bool(std::string_view name) const { return get_bool(flag(name)); }
  void set_float(const std::string& name, float v) { floats_[name] = v; }
  float get_float(const std::string& name) const;
  void set_trigger(std::string_view name) { set_bool(name, true); }
  // Every flag set so far, by name.
  std::map<std::string, bool, std::less<>> flags() const;

  void update() override;
  static void reflect(type_builder<animator>& b);

 private:
  // The clip's flag number, found at its first use.
  static flag_id clip_flag(animation_clip& c) {
    if (c.flag_number == UINT32_MAX) c.flag_number = flag(c.flag);
    return c.flag_number;
  }
  enum : uint8_t { unset, off, on };
  std::vector<uint8_t> flags_;  // by flag number
  std::map<std::string, float, std::less<>> floats_;
};

}  // namespace prowl
