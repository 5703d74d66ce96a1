#pragma once
// The persistent key-value store the game keeps its profile in.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace prowl {

using store_value = std::variant<int32_t, float, std::string>;

class key_value_store {
 public:
  virtual ~key_value_store() = default;

  // Reads come from memory; an absent key gives the default.
  virtual int32_t get_int(std::string_view key, int32_t def = 0) const = 0;
  virtual float get_float(std::string_view key, float def) const = 0;
  virtual std::string get_string(std::string_view key, std::string_view def) const = 0;

  // Writes are visible to the next read at once and reach the disk at the next commit.
  virtual void set_int(std::string_view key, int32_t value) = 0;
  virtual void set_float(std::string_view key, float value) = 0;
  virtual void set_string(std::string_view key, std::string_view value) = 0;

  // The stored value of a key, if any (for tools and dumps, not for the game).
  virtual std::optional<store_value> find(std::string_view key) const = 0;
  // Every stored key with its value, sorted by key.
  virtual std::vector<std::pair<std::string, store_value>> entries() const = 0;

  // Writes every dirty key in one transaction. Returns false (and keeps the keys dirty) on an
  // I/O error, so the next commit tries again. A commit with nothing dirty touches no file.
  virtual bool commit() = 0;

  // Tidies what a disk store keeps beside its file (a journal) between scenes; nothing to do for
  // most stores.
  virtual void checkpoint() {}
};

}  // namespace prowl
