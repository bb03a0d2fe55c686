#pragma once
// Times one stretch of work (a frame) on the wall clock, and tells whether the system took
// the processor from this thread during it (an involuntary context switch: another process
// ran). On a shared, busy machine such a stretch is the machine's noise, not the game's cost;
// a wait of the game's own (a sync to the disk) is a voluntary switch and counts in full.

#include <sys/resource.h>

#include <chrono>

namespace bench {

class FrameTimer {
 public:
  void start() {
    switches_ = involuntarySwitches();
    start_ = std::chrono::steady_clock::now();
  }
  // Milliseconds since start().
  double stop() {
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
    preempted_ = involuntarySwitches() != switches_;
    return ms;
  }
  // Whether another process ran on this thread's processor between start() and stop().
  bool preempted() const { return preempted_; }

 private:
  static long involuntarySwitches() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nivcsw;
  }
  std::chrono::steady_clock::time_point start_;
  long switches_ = 0;
  bool preempted_ = false;
};

}  // namespace bench
