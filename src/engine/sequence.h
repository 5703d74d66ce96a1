#pragma once
// Timed sequences: a component's coroutine whose waits run on game time.
//
//   sequence blacktext() { screen->set_active(true); co_await wait(8); screen->set_active(false); }
//   eng().start_sequence(*this, blacktext());
#include <coroutine>
#include <exception>
#include <utility>

namespace prowl {

class sequence {
 public:
  struct promise_type {
    double wait_seconds = 0;  // what the last co_await asked for
    sequence get_return_object() {
      return sequence{std::coroutine_handle<promise_type>::from_promise(*this)};
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using handle = std::coroutine_handle<promise_type>;

  sequence(sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  sequence& operator=(sequence&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  sequence(const sequence&) = delete;
  ~sequence() {
    if (h_) h_.destroy();
  }
  handle release() { return std::exchange(h_, {}); }

 private:
  explicit sequence(handle h) : h_(h) {}
  handle h_;
};

// Suspends the sequence for this many seconds of game time (0: until the next frame).
struct wait {
  double seconds;
  explicit wait(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(sequence::handle h) const noexcept { h.promise().wait_seconds = seconds; }
  void await_resume() const noexcept {}
};

}  // namespace prowl
