#pragma once
// Animator flags and clips. A clip plays while its flag is on and can raise an operation of its
// object's components at a moment of the clip (an animation event).
#include <map>
#include <string>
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
  std::string flag;  // the bool parameter that plays it
  float length = 1;
  bool loop = true;
  std::vector<animation_event> events;
  float time = 0;  // where the clip is
};

class animator : public component {
 public:
  std::vector<animation_clip> clips;
  // Bool parameters that no clip uses are kept as well: they are the state the game reads back.
  void set_bool(const std::string& name, bool v);
  bool get_bool(const std::string& name) const;
  void set_float(const std::string& name, float v) { floats_[name] = v; }
  float get_float(const std::string& name) const;
  void set_trigger(const std::string& name) { set_bool(name, true); }
  const std::map<std::string, bool, std::less<>>& flags() const { return flags_; }

  void update() override;
  static void reflect(type_builder<animator>& b);

 private:
  std::map<std::string, bool, std::less<>> flags_;
  std::map<std::string, float, std::less<>> floats_;
};

}  // namespace prowl
