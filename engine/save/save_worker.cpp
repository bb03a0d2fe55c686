#include "engine/save/save_worker.h"

#include <utility>

namespace engine {

SaveWorker::SaveWorker(Write write) : write_(std::move(write)), thread_([this] { run(); }) {}

SaveWorker::~SaveWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_.notify_one();
  thread_.join();  // the thread writes what is still waiting before it ends
}

void SaveWorker::submit(Prefs::Values state, uint64_t number) {
  {
    std::lock_guard lock(mutex_);
    pending_ = Pending{std::move(state), number};
  }
  work_.notify_one();
}

void SaveWorker::flush() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [&] { return !pending_ && !writing_; });
}

uint64_t SaveWorker::written() const {
  std::lock_guard lock(mutex_);
  return written_;
}

void SaveWorker::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    work_.wait(lock, [&] { return pending_ || stopping_; });
    if (!pending_) return;  // stopping, and nothing left to write
    Pending next = std::move(*pending_);
    pending_.reset();
    writing_ = true;
    lock.unlock();
    write_(next.state, next.number);  // the slow part, while the game goes on
    lock.lock();
    writing_ = false;
    written_ = next.number;
    if (!pending_) idle_.notify_all();
  }
}

}  // namespace engine
