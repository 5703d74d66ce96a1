#pragma once
// A static event: callbacks run in the order added. Adding or removing during a raise is safe and
// takes effect from the next raise. A raise is a plain loop over function pointers.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace prowl {

template <class... Args>
class event {
 public:
  using fn_type = void (*)(void*, Args...);

  event() = default;
  // Subscriptions belong to one instance: the copy of an owner starts with none.
  event(const event&) {}
  event& operator=(const event&) { return *this; }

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
    slots_.clear();
    used_ = 0;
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
  // Where each callback's last entry is: an open-addressed table (fn null: a free slot), so that
  // finding what to remove costs the same with ten subscribers or a hundred thousand.
  struct slot {
    void* ctx;
    fn_type fn;
    uint32_t last;
  };

  template <auto Method, class T>
  static void thunk(void* ctx, Args... args) {
    (static_cast<T*>(ctx)->*Method)(args...);
  }

  static std::size_t hash(void* ctx, fn_type fn) {
    auto h = reinterpret_cast<std::uintptr_t>(ctx) * 0x9E3779B97F4A7C15ULL ^
             reinterpret_cast<std::uintptr_t>(fn) * 0xC2B2AE3D27D4EB4FULL;
    return static_cast<std::size_t>(h ^ (h >> 31U));
  }

  slot* find(void* ctx, fn_type fn) {
    if (slots_.empty()) return nullptr;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash(ctx, fn) & mask;; i = (i + 1) & mask) {
      slot& s = slots_[i];
      if (!s.fn) return nullptr;
      if (s.ctx == ctx && s.fn == fn) return &s;
    }
  }

  slot& find_or_insert(void* ctx, fn_type fn) {
    if ((used_ + 1) * 2 > slots_.size()) grow();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash(ctx, fn) & mask;; i = (i + 1) & mask) {
      slot& s = slots_[i];
      if (s.fn && (s.ctx != ctx || s.fn != fn)) continue;
      if (!s.fn) {
        s = {ctx, fn, none};
        ++used_;
      }
      return s;
    }
  }

  void grow() {
    std::vector<slot> old(slots_.empty() ? 16 : slots_.size() * 2, slot{nullptr, nullptr, none});
    old.swap(slots_);
    used_ = 0;
    for (const slot& s : old)
      if (s.fn) find_or_insert(s.ctx, s.fn).last = s.last;
  }

  // Backward-shift deletion keeps every probe chain unbroken without markers.
  void erase_slot(slot& gone) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t hole = static_cast<std::size_t>(&gone - slots_.data());
    for (std::size_t j = (hole + 1) & mask; slots_[j].fn; j = (j + 1) & mask) {
      const std::size_t home = hash(slots_[j].ctx, slots_[j].fn) & mask;
      // Move j into the hole unless its home lies cyclically in (hole, j].
      const bool stays = hole <= j ? (home > hole && home <= j) : (home > hole || home <= j);
      if (stays) continue;
      slots_[hole] = slots_[j];
      hole = j;
    }
    slots_[hole] = {nullptr, nullptr, none};
    --used_;
  }

  void append(void* ctx, fn_type fn) {
    slot& s = find_or_insert(ctx, fn);
    list_.push_back({ctx, fn, s.last});
    s.last = static_cast<uint32_t>(list_.size() - 1);
    ++live_;
  }

  void erase_last(void* ctx, fn_type fn) {
    slot* s = find(ctx, fn);
    if (!s) return;
    entry& e = list_[s->last];
    if (e.earlier == none)
      erase_slot(*s);
    else
      s->last = e.earlier;
    e.fn = nullptr;
    --live_;
    if (list_.size() - live_ > live_ && list_.size() >= 16) compact();
  }

  // Closes the holes and renumbers what points into the list; nothing is rehashed.
  void compact() {
    std::vector<uint32_t> moved_to(list_.size(), none);
    std::size_t out = 0;
    for (std::size_t i = 0; i < list_.size(); ++i) {
      if (!list_[i].fn) continue;
      moved_to[i] = static_cast<uint32_t>(out);
      entry e = list_[i];
      if (e.earlier != none) e.earlier = moved_to[e.earlier];
      list_[out++] = e;
    }
    list_.resize(out);
    for (slot& s : slots_)
      if (s.fn) s.last = moved_to[s.last];
  }

  std::vector<entry> list_;
  std::vector<change> pending_;
  std::vector<slot> slots_;
  std::size_t used_ = 0;  // slots in use
  std::size_t live_ = 0;  // entries not removed
  bool raising_ = false;
};

}  // namespace prowl
