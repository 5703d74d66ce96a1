/*
 * Reads typed values from one in-memory map. A getter falls back to the caller's default both when
 * the key is absent and when it holds another type, without converting.
 */
#include "services/memory_store.h"

namespace prowl {

int32_t memory_store::get_int(std::string_view key, int32_t def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  // get_if gives null on a type mismatch, where std::get would throw: an int read of a stored 2.5f
  // returns def.
  auto* v = std::get_if<int32_t>(&it->second);
  return v ? *v : def;
}

float memory_store::get_float(std::string_view key, float def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  auto* v = std::get_if<float>(&it->second);
  return v ? *v : def;
}

std::string memory_store::get_string(std::string_view key, std::string_view def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(def);
  auto* v = std::get_if<std::string>(&it->second);
  return v ? *v : std::string(def);
}

std::optional<store_value> memory_store::find(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

// Copies in the map's order, sorted by key text.
std::vector<std::pair<std::string, store_value>> memory_store::entries() const {
  return {values_.begin(), values_.end()};
}

}  // namespace prowl
