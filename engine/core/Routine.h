#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class RoutineScheduler;

// What a suspended routine waits for. The scheduler resumes it in the pass where the condition holds; a
// routine never resumes twice in the frame it suspended in.
struct RoutineWait {
  enum class Kind { NextFrame, ScaledSeconds, RealSeconds, EndOfFrame, Until };
  Kind kind = Kind::NextFrame;
  double seconds = 0;   // for the two timed kinds: how long, counted from the suspension
  double resumeAt = 0;  // filled in by the scheduler
  std::function<bool()> until;
};

// A resumable routine: a C++ coroutine that awaits the waits below or another Routine (run nested; the
// caller goes on at once when it ends). A Routine owns its coroutine until it is handed to a scheduler.
class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  // State shared by a routine and the routines nested in it.
  struct Chain {
    RoutineScheduler* scheduler = nullptr;
    Handle innermost;
    RoutineWait wait;
    unsigned long long suspendedFrame = 0;
  };

  struct promise_type {
    Chain* chain = nullptr;
    std::coroutine_handle<> parent;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    auto final_suspend() noexcept {
      struct Final {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept {
          auto parent = h.promise().parent;
          return parent ? parent : std::noop_coroutine();
        }
        void await_resume() noexcept {}
      };
      return Final{};
    }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Routine() { Reset(); }

  bool Valid() const { return static_cast<bool>(handle_); }
  Handle Release() { return std::exchange(handle_, {}); }

  // Awaiting a routine runs it nested: it starts at once, and the awaiting routine goes on when it ends
  // (an exception it ends with is rethrown in the awaiting routine).
  struct NestedAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child; }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
      Chain* chain = parent.promise().chain;
      child.promise().chain = chain;
      child.promise().parent = parent;
      chain->innermost = child;
      return child;
    }
    void await_resume();
  };
  NestedAwaiter operator co_await() && { return NestedAwaiter{handle_}; }

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// Awaitable that suspends the routine with a wait condition.
struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

inline WaitAwaiter MakeWait(RoutineWait::Kind kind, double seconds = 0, std::function<bool()> until = {}) {
  RoutineWait w;
  w.kind = kind;
  w.seconds = seconds;
  w.until = std::move(until);
  return {std::move(w)};
}

// Suspends until the next frame's routine pass.
inline WaitAwaiter NextFrame() { return MakeWait(RoutineWait::Kind::NextFrame); }
// Suspends for `seconds` of scaled game time (frozen while the time scale is 0).
inline WaitAwaiter WaitSeconds(double seconds) { return MakeWait(RoutineWait::Kind::ScaledSeconds, seconds); }
// Suspends for `seconds` of real time, whatever the time scale.
inline WaitAwaiter WaitRealSeconds(double seconds) { return MakeWait(RoutineWait::Kind::RealSeconds, seconds); }
// Suspends until the end of the frame, after the late pass.
inline WaitAwaiter EndOfFrame() { return MakeWait(RoutineWait::Kind::EndOfFrame); }
// Suspends until `condition` holds, tested once per routine pass from the next frame on.
inline WaitAwaiter WaitUntil(std::function<bool()> condition) {
  return MakeWait(RoutineWait::Kind::Until, 0, std::move(condition));
}

}  // namespace engine
