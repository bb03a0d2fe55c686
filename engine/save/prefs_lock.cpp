#include "engine/save/prefs_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/save/prefs.h"

namespace engine {
namespace {

// The process id the lock file holds, "" when it holds none.
std::string holderIn(int fd) {
  char text[32] = {};
  const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  if (n <= 0) return "";
  const std::string pid(text, static_cast<size_t>(n));
  const size_t digits = pid.find_first_not_of("0123456789");
  return digits == 0 ? "" : pid.substr(0, digits);
}

}  // namespace

PrefsLock::PrefsLock(const std::string& prefsPath) {
  const std::string target = prefsFileBehind(prefsPath);
  if (target.empty()) {
    problem_ = "the links at " + prefsPath + " go round";
    return;
  }
  path_ = target + ".lock";
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);  // as the first save would
  // Like the prefs file: only a regular file, never through a link, never waiting.
  fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  struct stat st {};
  if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) {
    ::close(fd_);
    fd_ = -1;
    errno = EINVAL;
  }
  if (fd_ < 0) {
    problem_ = "cannot open " + path_ + ": " + std::strerror(errno);
    return;
  }
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    const int e = errno;
    if (e == EWOULDBLOCK) {
      state_ = State::Taken;
      const std::string pid = holderIn(fd_);
      holder_ = pid.empty() ? "another copy of the game" : "process " + pid;
    } else {
      problem_ = "cannot lock " + path_ + ": " + std::strerror(e);
    }
    ::close(fd_);
    fd_ = -1;
    return;
  }
  state_ = State::Held;
  // Only for a second copy's message: the lock holds whether or not this is written.
  const std::string pid = std::to_string(static_cast<long long>(::getpid())) + "\n";
  if (::ftruncate(fd_, 0) == 0) (void)!::pwrite(fd_, pid.data(), pid.size(), 0);
}

PrefsLock::~PrefsLock() {
  if (fd_ >= 0) ::close(fd_);  // closing lets go of the lock
}

}  // namespace engine
