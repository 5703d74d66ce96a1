#pragma once
// A static event: callbacks run in the order added. Adding or removing during a raise is safe and
// takes effect from the next raise. A raise is a plain loop over function pointers.
#include <cstddef>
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
      list_.push_back({ctx, fn});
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
    for (std::size_t i = 0; i < n; ++i) e[i].fn(e[i].ctx, args...);
    raising_ = false;
    for (auto& p : pending_) {
      if (p.add)
        list_.push_back({p.ctx, p.fn});
      else
        erase_last(p.ctx, p.fn);
    }
    pending_.clear();
  }

  std::size_t size() const { return list_.size(); }
  bool empty() const { return list_.empty(); }
  void clear() {
    list_.clear();
    pending_.clear();
  }

 private:
  struct entry {
    void* ctx;
    fn_type fn;
  };
  struct change {
    void* ctx;
    fn_type fn;
    bool add;
  };

  template <auto Method, class T>
  static void thunk(void* ctx, Args... args) {
    (static_cast<T*>(ctx)->*Method)(args...);
  }

  void erase_last(void* ctx, fn_type fn) {
    for (std::size_t i = list_.size(); i-- > 0;)
      if (list_[i].ctx == ctx && list_[i].fn == fn) {
        list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
  }

  std::vector<entry> list_;
  std::vector<change> pending_;
  bool raising_ = false;
};

}  // namespace prowl
