#pragma once
// The game's view of the profile store: typed reads and writes through declared keys only.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/store.h"
#include "profile/keys.h"

namespace prowl {

// Every read passes the key's own default, so callers cannot pick a different one. A float or
// string read gives the nearest value in the key's range (no NaN, no infinity, no line breaks or
// 100 kB names), so a value written by hand cannot reach the game's arithmetic or labels.
// Writes are visible to the next read at once; the store's owner commits them (once a frame, at
// scene change and at exit).
class profile {
 public:
  explicit profile(key_value_store& store) : store_(&store) {}

  // Whole numbers read as stored: the game gives meaning to some values outside a key's range
  // (a level past the last, a skin index of 0), and its counters saturate.
  int32_t get(const int_key& key) const { return store_->get_int(key.text, key.def); }
  float get(const float_key& key) const {
    return nearest_valid(key.range, store_->get_float(key.text, key.def), key.def);
  }
  std::string get(const string_key& key) const {
    return nearest_valid(key.range, store_->get_string(key.text, key.def), key.def);
  }

  void set(const int_key& key, int32_t value) { store_->set_int(key.text, value); }
  void set(const float_key& key, float value) { store_->set_float(key.text, value); }
  void set(const string_key& key, std::string_view value) { store_->set_string(key.text, value); }

  key_value_store& store() { return *store_; }
  const key_value_store& store() const { return *store_; }

 private:
  key_value_store* store_;
};

}  // namespace prowl
