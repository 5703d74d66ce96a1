#pragma once
// A member that a copied component does not take over: the copy starts from the default.
// For state tied to one instance (an event subscription, registered input records).
#include <utility>

namespace prowl {

template <class T>
struct per_instance {
  T value{};
  per_instance() = default;
  per_instance(const per_instance&) {}
  per_instance& operator=(const per_instance&) { return *this; }
  per_instance& operator=(T v) {
    value = std::move(v);
    return *this;
  }
};

}  // namespace prowl
