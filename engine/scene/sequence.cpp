#include "engine/scene/sequence.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {
// Waits are given in float seconds and clocks add up frame times: without a little tolerance a
// 0.2 s wait at 30 frames per second would resume a frame late (0.2f is just above 0.2).
constexpr double kTimeTolerance = 1e-4;
}  // namespace

struct SequenceEntry {
  coroutine_handle<Sequence::promise_type> handle;
  const SceneObject* owner = nullptr;
  SequenceScheduler* scheduler = nullptr;
  WaitKind wait = WaitKind::None;
  double until = 0;
  uint64_t tick = 0;   // scheduler tick at which the wait began (orders end-of-frame waits)
  uint64_t frame = 0;  // frame in which the wait began (frame and time waits resume later)
  bool running = false;
  bool stopped = false;  // stop requested, or ended
};

struct SequenceScheduler::Impl {
  std::vector<std::shared_ptr<SequenceEntry>> entries;
  uint64_t tick = 1;
  int iterating = 0;  // > 0 while a resume pass walks `entries`
};

SequenceScheduler::SequenceScheduler() : impl_(std::make_unique<Impl>()) {}
SequenceScheduler::~SequenceScheduler() { stopAll(); }

void Wait::await_suspend(coroutine_handle<Sequence::promise_type> h) const noexcept {
  SequenceEntry* e = h.promise().entry;
  SequenceScheduler& s = *e->scheduler;
  e->wait = kind;
  e->tick = s.impl_->tick;
  e->frame = s.frame_;
  if (kind == WaitKind::ScaledSeconds) e->until = s.scaledNow + seconds;
  if (kind == WaitKind::RealSeconds) e->until = s.realNow + seconds;
}

SequenceHandle SequenceScheduler::start(SceneObject& owner, Sequence seq) {
  auto e = std::make_shared<SequenceEntry>();
  e->handle = seq.release();
  if (!e->handle) return {};
  e->owner = &owner;
  e->scheduler = this;
  e->handle.promise().entry = e.get();
  impl_->entries.push_back(e);
  resume(e);
  return SequenceHandle(e);
}

void SequenceScheduler::resume(const std::shared_ptr<SequenceEntry>& e) {
  if (e->stopped) return;
  e->wait = WaitKind::None;
  e->running = true;
  e->handle.resume();
  e->running = false;
  if (e->stopped || e->handle.done()) finish(*e);
}

void SequenceScheduler::finish(SequenceEntry& e) {
  e.stopped = true;
  if (e.handle && !e.running) {
    e.handle.destroy();
    e.handle = {};
  }
  if (impl_->iterating == 0) compact();
}

void SequenceScheduler::compact() {
  auto& v = impl_->entries;
  v.erase(std::remove_if(v.begin(), v.end(), [](const auto& e) { return e->stopped && !e->handle; }),
          v.end());
}

void SequenceScheduler::stopOwnedBy(const SceneObject& owner) {
  ++impl_->iterating;
  for (size_t i = 0; i < impl_->entries.size(); ++i) {
    auto e = impl_->entries[i];
    if (e->owner == &owner && !e->stopped) finish(*e);
  }
  --impl_->iterating;
  if (impl_->iterating == 0) compact();
}

void SequenceScheduler::stopAll() {
  ++impl_->iterating;
  for (size_t i = 0; i < impl_->entries.size(); ++i) {
    auto e = impl_->entries[i];
    if (!e->stopped) finish(*e);
  }
  --impl_->iterating;
  if (impl_->iterating == 0) compact();
}

void SequenceScheduler::beginFrame(uint64_t frame, double scaledTime, double realTime) {
  frame_ = frame;
  scaledNow = scaledTime;
  realNow = realTime;
}

void SequenceScheduler::resumeTimed() {
  ++impl_->iterating;
  const size_t count = impl_->entries.size();  // sequences started during the pass wait a frame
  for (size_t i = 0; i < count; ++i) {
    auto e = impl_->entries[i];
    if (e->stopped || e->frame >= frame_) continue;  // began waiting this frame: not yet
    bool due = false;
    switch (e->wait) {
      case WaitKind::NextFrame: due = true; break;
      case WaitKind::ScaledSeconds: due = scaledNow + kTimeTolerance >= e->until; break;
      case WaitKind::RealSeconds: due = realNow + kTimeTolerance >= e->until; break;
      default: break;
    }
    if (due) resume(e);
  }
  --impl_->iterating;
  compact();
}

void SequenceScheduler::resumeEndOfFrame() {
  const uint64_t passTick = ++impl_->tick;  // waits begun from here on belong to the next frame
  ++impl_->iterating;
  const size_t count = impl_->entries.size();
  for (size_t i = 0; i < count; ++i) {
    auto e = impl_->entries[i];
    if (!e->stopped && e->wait == WaitKind::EndOfFrame && e->tick < passTick) resume(e);
  }
  --impl_->iterating;
  compact();
}

size_t SequenceScheduler::runningCount() const {
  return static_cast<size_t>(std::count_if(impl_->entries.begin(), impl_->entries.end(),
                                           [](const auto& e) { return !e->stopped; }));
}

bool SequenceHandle::running() const {
  auto e = entry_.lock();
  return e && !e->stopped;
}

void SequenceHandle::stop() {
  auto e = entry_.lock();
  if (e && !e->stopped) e->scheduler->finish(*e);
}

}  // namespace engine
