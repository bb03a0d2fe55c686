#pragma once
// Timed sequences: multi-step procedures written as C++20 coroutines and owned by an object.
//
//   engine::Sequence PlayerController::_StopShield() {
//     co_await engine::nextFrame();
//     co_await engine::realtime(4.0f);
//     ...
//   }
//   script.startSequence(_StopShield());
//
// Starting one runs its first step at once (up to its first co_await). It then resumes on the
// main loop after each wait: the next frame, the end of the current frame, seconds of scaled
// game time (stopped while the time scale is 0), or seconds of real time. A wait of 0 seconds
// still waits for the next frame. A sequence ends silently when its owner object is
// deactivated or destroyed; a handle can stop it too. Pass arguments by value: the coroutine
// frame outlives the caller's stack.

#include <cstdint>
#include <exception>
#include <memory>

#include "engine/core/coro.h"

namespace engine {

class SceneObject;
struct SequenceEntry;

enum class WaitKind { None, NextFrame, EndOfFrame, ScaledSeconds, RealSeconds };

class Sequence {
 public:
  struct promise_type {
    SequenceEntry* entry = nullptr;  // set by the scheduler before the first step
    Sequence get_return_object() { return Sequence(coroutine_handle<promise_type>::from_promise(*this)); }
    suspend_always initial_suspend() noexcept { return {}; }
    suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };

  Sequence() = default;
  explicit Sequence(coroutine_handle<promise_type> h) : handle_(h) {}
  Sequence(Sequence&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = o.handle_;
      o.handle_ = {};
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() {
    if (handle_) handle_.destroy();
  }
  coroutine_handle<promise_type> release() {
    auto h = handle_;
    handle_ = {};
    return h;
  }

 private:
  coroutine_handle<promise_type> handle_;
};

// What a co_await inside a Sequence waits for.
struct Wait {
  WaitKind kind;
  float seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(coroutine_handle<Sequence::promise_type> h) const noexcept;
  void await_resume() const noexcept {}
};

inline Wait nextFrame() { return {WaitKind::NextFrame, 0}; }
inline Wait endOfFrame() { return {WaitKind::EndOfFrame, 0}; }
inline Wait seconds(float s) { return {WaitKind::ScaledSeconds, s}; }
inline Wait realtime(float s) { return {WaitKind::RealSeconds, s}; }

// Lets a caller stop a running sequence. Safe to keep after the sequence has ended.
class SequenceHandle {
 public:
  SequenceHandle() = default;
  explicit SequenceHandle(std::weak_ptr<SequenceEntry> e) : entry_(std::move(e)) {}
  bool running() const;
  void stop();

 private:
  std::weak_ptr<SequenceEntry> entry_;
};

// Runs every sequence of the world. One per World; the frame loop calls the resume points.
class SequenceScheduler {
 public:
  SequenceScheduler();
  ~SequenceScheduler();
  SequenceScheduler(const SequenceScheduler&) = delete;
  SequenceScheduler& operator=(const SequenceScheduler&) = delete;

  // Starts `seq` owned by `owner` and runs its first step now.
  SequenceHandle start(SceneObject& owner, Sequence seq);
  // Stops every sequence owned by `owner` (deactivation, destruction).
  void stopOwnedBy(const SceneObject& owner);
  void stopAll();
  // Called by the frame loop at the start of each frame with the frame number and clocks.
  void beginFrame(uint64_t frame, double scaledTime, double realTime);
  // Resume points of the frame: waits on frames and time (after the scripts' onFrame), then the
  // end of the frame.
  void resumeTimed();
  void resumeEndOfFrame();
  size_t runningCount() const;

  // Clocks the waits compare against (seconds since start).
  double scaledNow = 0;
  double realNow = 0;

 private:
  friend struct Wait;
  friend class SequenceHandle;
  void resume(const std::shared_ptr<SequenceEntry>& e);
  void finish(SequenceEntry& e);
  void compact();
  struct Impl;
  std::unique_ptr<Impl> impl_;
  uint64_t frame_ = 0;
};

}  // namespace engine
