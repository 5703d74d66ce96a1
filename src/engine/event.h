#pragma once
// A static event: callbacks run in the order added. Adding or removing during a raise is safe and
// takes effect from the next raise. A raise is a plain loop over function pointers.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace prowl {

template <class... Args>
class event {
 public:
  using fn_type = void (*)(void*, Args...);

  template <auto Method, class T>
  void add(T* obj) {
    add(obj, &thunk<Method, T>);
  }
  template <auto Method, class T>
  void remove(T* obj) {
    remove(obj, &thunk<Method, T>);
  }

  void add(void* ctx, fn_type fn) {
    if (raising_)
      pending_.push_back({ctx, fn, true});
    else
      append(ctx, fn);
  }
  // Removes the last matching callback, if any.
  void remove(void* ctx, fn_type fn) {
    if (raising_)
      pending_.push_back({ctx, fn, false});
    else
      erase_last(ctx, fn);
  }

  void raise(Args... args) {
    if (raising_) return;  // a raise from inside a raise would see a list in flux
    raising_ = true;
    const std::size_t n = list_.size();
    const entry* e = list_.data();
    for (std::size_t i = 0; i < n; ++i)
      if (e[i].fn) e[i].fn(e[i].ctx, args...);
    raising_ = false;
    for (auto& p : pending_) {
      if (p.add)
        append(p.ctx, p.fn);
      else
        erase_last(p.ctx, p.fn);
    }
    pending_.clear();
  }

  std::size_t size() const { return live_; }
  bool empty() const { return live_ == 0; }
  void clear() {
    list_.clear();
    pending_.clear();
    last_.clear();
    live_ = 0;
  }

 private:
  static constexpr uint32_t none = UINT32_MAX;
  // A removed callback leaves a hole (fn null) until the list is compacted.
  struct entry {
    void* ctx;
    fn_type fn;
    uint32_t earlier;  // the previous entry with the same callback, or none
  };
  struct change {
    void* ctx;
    fn_type fn;
    bool add;
  };
  struct key {
    void* ctx;
    fn_type fn;
    bool operator==(const key&) const = default;
  };
  struct key_hash {
    std::size_t operator()(const key& k) const {
      return std::hash<void*>()(k.ctx) * 31U ^
             std::hash<const void*>()(reinterpret_cast<const void*>(k.fn));
    }
  };

  template <auto Method, class T>
  static void thunk(void* ctx, Args... args) {
    (static_cast<T*>(ctx)->*Method)(args...);
  }

  void append(void* ctx, fn_type fn) {
    auto [it, fresh] = last_.try_emplace(key{ctx, fn}, none);
    list_.push_back({ctx, fn, it->second});
    it->second = static_cast<uint32_t>(list_.size() - 1);
    ++live_;
  }

  // Finding the entry by its key keeps removing many subscribers (a scene unload) linear.
  void erase_last(void* ctx, fn_type fn) {
    auto it = last_.find(key{ctx, fn});
    if (it == last_.end()) return;
    entry& e = list_[it->second];
    if (e.earlier == none)
      last_.erase(it);
    else
      it->second = e.earlier;
    e.fn = nullptr;
    --live_;
    if (list_.size() - live_ > live_ && list_.size() >= 16) compact();
  }

  void compact() {
    std::size_t out = 0;
    last_.clear();
    for (std::size_t i = 0; i < list_.size(); ++i) {
      if (!list_[i].fn) continue;
      auto [it, fresh] = last_.try_emplace(key{list_[i].ctx, list_[i].fn}, none);
      list_[out] = {list_[i].ctx, list_[i].fn, it->second};
      it->second = static_cast<uint32_t>(out++);
    }
    list_.resize(out);
  }

  std::vector<entry> list_;
  std::vector<change> pending_;
  std::unordered_map<key, uint32_t, key_hash> last_;  // the last entry of each callback
  std::size_t live_ = 0;
  bool raising_ = false;
};

}  // namespace prowl
