#pragma once
// Saves off the frame. A thread of its own writes each state of the saved progress that it is
// handed, one after another in the order they came, so a save never holds up a frame (a sync
// to the disk can take longer than a whole frame). A state handed over while an earlier one
// still waits its turn takes that one's place: the newest state wins, and the one it replaces,
// which it holds all of, is never written. flush() waits until every state handed over so far
// is written (a quit). Each write is the store's own atomic save, so a crash or a power cut at
// any moment leaves the old file or the new one.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/save/prefs.h"

namespace engine {

class SaveWorker {
 public:
  // Runs on the worker's thread, one call at a time, with a state and its number (numbers
  // grow with every state handed over).
  using Write = std::function<void(const Prefs::Values& state, uint64_t number)>;

  explicit SaveWorker(Write write);
  // Writes what is still waiting, then ends the thread.
  ~SaveWorker();
  SaveWorker(const SaveWorker&) = delete;
  SaveWorker& operator=(const SaveWorker&) = delete;

  // Hands a state over; returns at once.
  void submit(Prefs::Values state, uint64_t number);
  // Returns once every state handed over before the call has been written (or replaced).
  void flush();
  // The number of the last state written (0: none yet).
  uint64_t written() const;

 private:
  void run();

  Write write_;
  mutable std::mutex mutex_;
  std::condition_variable work_, idle_;
  struct Pending {
    Prefs::Values state;
    uint64_t number;
  };
  std::optional<Pending> pending_;
  bool writing_ = false;
  bool stopping_ = false;
  uint64_t written_ = 0;
  std::thread thread_;  // last: it starts once everything above is ready
};

}  // namespace engine
