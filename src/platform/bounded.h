#pragma once
// Records kept in memory for dumps and tests (log lines, ad calls, sounds, analytics events)
// hold the latest entries only, so a long session does not grow without bound.
#include <cstddef>
#include <iterator>

namespace prowl {

// Appends to a vector and, once it holds twice `keep`, drops all but the latest `keep`: between
// keep and 2 * keep entries stay, at a constant cost per append on average.
template <class Vector, class Value>
void append_bounded(Vector& records, Value&& value, std::size_t keep) {
  records.push_back(std::forward<Value>(value));
  if (records.size() >= 2 * keep) {
    records.erase(records.begin(),
                  records.begin() + static_cast<std::ptrdiff_t>(records.size() - keep));
  }
}

}  // namespace prowl
