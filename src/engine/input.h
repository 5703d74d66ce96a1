#pragma once
// Named input axes. A virtual axis registered by a control (the joystick) wins over the raw value
// that a keyboard or test sets under the same name.
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace prowl {

class virtual_axis {
 public:
  explicit virtual_axis(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  float value() const { return value_; }
  void update(float v) { value_ = v; }

 private:
  std::string name_;
  float value_ = 0;
};

class input_axes {
 public:
  // Registers a virtual axis; a second registration under the same name replaces the first.
  virtual_axis& register_axis(std::string name);
  // Registers an axis record its control keeps, so a control can register the same record again.
  void register_axis(std::shared_ptr<virtual_axis> axis);
  // Removes the axis if it is still the one registered under its name.
  void unregister_axis(const virtual_axis& axis);
  bool has_virtual(std::string_view name) const;

  void set_raw(std::string name, float v) { raw_[std::move(name)] = v; }
  float get_axis(std::string_view name) const;
  void clear() {
    virtual_.clear();
    raw_.clear();
  }

 private:
  std::map<std::string, std::shared_ptr<virtual_axis>, std::less<>> virtual_;
  std::map<std::string, float, std::less<>> raw_;
};

}  // namespace prowl
