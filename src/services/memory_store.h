/*
 * Keeps every value in a single map that lasts as long as the object. Setters replace whatever the
 * key held, type included, and reads see the change at once, with no commit needed.
 */
#pragma once
// A store that lives in memory only: for tests and scratch runs.
#include <map>

#include "platform/store.h"

namespace prowl {

class memory_store final : public key_value_store {
 public:
  int32_t get_int(std::string_view key, int32_t def = 0) const override;
  float get_float(std::string_view key, float def) const override;
  std::string get_string(std::string_view key, std::string_view def) const override;
  void set_int(std::string_view key, int32_t value) override { values_[std::string(key)] = value; }
  void set_float(std::string_view key, float value) override { values_[std::string(key)] = value; }
  void set_string(std::string_view key, std::string_view value) override {
    values_[std::string(key)] = std::string(value);
  }
  std::optional<store_value> find(std::string_view key) const override;
  std::vector<std::pair<std::string, store_value>> entries() const override;
  // Writes are already in place, so there is nothing to flush or fail.
  bool commit() override { return true; }
  void clear() { values_.clear(); }

 private:
  // std::less<> lets find take a string_view without building a std::string.
  std::map<std::string, store_value, std::less<>> values_;
};

}  // namespace prowl
