#pragma once
// One copy of the game at a time on a prefs file. Two copies that both save lose progress:
// each saves what it read at its start plus its own play, so the last to save wins and the
// other's coins are gone. The first copy holds the lock and saves; a copy that finds the lock
// held says so at start and plays on without saving (FilePrefs::refuseSaves).
//
// The lock is the kernel's (flock) on `<prefs file>.lock` beside the progress (links followed,
// as a save follows them), so it ends with its process however that ends: a quit, a crash,
// kill -9. The lock file stays, holding the last holder's process id.

#include <string>

namespace engine {

class PrefsLock {
 public:
  enum class State {
    Held,     // this copy saves
    Taken,    // another copy holds it: this one must not save
    Unknown,  // no lock could be had (no folder to put it in, a read-only one): saves go on unguarded
  };

  // Tries the lock for the prefs file at `prefsPath`, never waiting for it.
  explicit PrefsLock(const std::string& prefsPath);
  ~PrefsLock();  // lets go
  PrefsLock(const PrefsLock&) = delete;
  PrefsLock& operator=(const PrefsLock&) = delete;

  State state() const { return state_; }
  // Who holds it when Taken: "process 1234", or "another copy of the game" when the lock file
  // does not say.
  const std::string& holder() const { return holder_; }
  // Why it is Unknown ("" otherwise).
  const std::string& problem() const { return problem_; }
  const std::string& path() const { return path_; }

 private:
  int fd_ = -1;
  State state_ = State::Unknown;
  std::string path_, holder_, problem_;
};

}  // namespace engine
