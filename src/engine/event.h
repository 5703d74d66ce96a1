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
    if (crowded()) compact();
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
  // True inside raise(): a callback removed now may still be called before the raise ends.
  bool raising() const { return raising_; }
  bool empty() const { return live_ == 0; }
  void clear() {
    list_.clear();
    pending_.clear();
    slots_.clear();
    used_ = 0;
    live_ = 0;
    repeats_ = 0;
    front_ = 0;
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
  // finding what to remove costs the same with ten subscribers or a hundred thousand. A slot whose
  // entry is a hole is stale (its callback left by the front, below) and counts as absent.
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

  bool stale(const slot& s) const { return s.last != none && !list_[s.last].fn; }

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
    if ((used_ + 1) * 2 > slots_.size()) rehash(slots_.empty() ? 16 : slots_.size() * 2);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash(ctx, fn) & mask;; i = (i + 1) & mask) {
      slot& s = slots_[i];
      if (s.fn && (s.ctx != ctx || s.fn != fn)) continue;
      if (!s.fn) {
        s = {ctx, fn, none};
        ++used_;
      } else if (stale(s)) {
        s.last = none;
      }
      return s;
    }
  }

  // A table of `size` slots holding the live ones, their entries renumbered through `moved_to`
  // (null: unchanged; a hole maps to none); stale slots are dropped.
  void rehash(std::size_t size, const std::vector<uint32_t>* moved_to = nullptr) {
    std::vector<slot> old(size, slot{nullptr, nullptr, none});
    old.swap(slots_);
    used_ = 0;
    for (const slot& s : old) {
      if (!s.fn || s.last == none) continue;
      const uint32_t last = moved_to ? (*moved_to)[s.last] : (list_[s.last].fn ? s.last : none);
      if (last != none) find_or_insert(s.ctx, s.fn).last = last;
    }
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
    if (crowded()) compact();
    slot& s = find_or_insert(ctx, fn);
    if (s.last != none) ++repeats_;
    list_.push_back({ctx, fn, s.last});
    s.last = static_cast<uint32_t>(list_.size() - 1);
    ++live_;
  }

  void erase_last(void* ctx, fn_type fn) {
    // Callbacks mostly leave in the order they came (a scene unloading): with no callback added
    // twice, the oldest live entry is the only one of its callback, and it goes without a look at
    // the table; its slot turns stale.
    if (repeats_ == 0) {
      while (front_ < list_.size() && !list_[front_].fn) ++front_;
      if (front_ < list_.size() && list_[front_].ctx == ctx && list_[front_].fn == fn) {
        list_[front_++].fn = nullptr;
        removed();
        return;
      }
    }
    slot* s = find(ctx, fn);
    if (!s || s->last == none || stale(*s)) {
      if (s) erase_slot(*s);
      return;
    }
    entry& e = list_[s->last];
    if (e.earlier == none) {
      erase_slot(*s);
    } else {
      s->last = e.earlier;
      --repeats_;
    }
    e.fn = nullptr;
    removed();
  }

  // Holes are closed at the next raise or add, not here: a scene unloading removes one callback
  // after another and none is called in between. The last one out empties it outright.
  void removed() {
    if (--live_ > 0) return;
    list_.clear();
    slots_.clear();
    used_ = 0;
    repeats_ = 0;
    front_ = 0;
  }
  bool crowded() const { return list_.size() - live_ > live_ && list_.size() >= 16; }

  // Closes the holes and renumbers what points into the list, in a table sized to what is left
  // (so emptying a long list costs its length, not its length times the halvings).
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
    std::size_t size = 16;
    while (size < live_ * 2 + 2) size *= 2;
    rehash(size, &moved_to);
    front_ = 0;
  }

  std::vector<entry> list_;
  std::vector<change> pending_;
  std::vector<slot> slots_;
  std::size_t used_ = 0;     // slots in use
  std::size_t live_ = 0;     // entries not removed
  std::size_t repeats_ = 0;  // live entries with an earlier one of the same callback
  std::size_t front_ = 0;    // no live entry before this one
  bool raising_ = false;
};

}  // namespace prowl
