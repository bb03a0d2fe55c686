#include "engine/core/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace engine::log {
namespace {

std::mutex g_mutex;
bool g_quiet = false;
bool g_verbose = false;
std::string g_terminalPrefix;
bool g_capturing = false;
std::vector<Entry> g_lines;

// The file sink. Plain POSIX calls: O_NOFOLLOW keeps a planted link from redirecting the
// writes, O_APPEND keeps two copies of the game from overwriting each other's lines.
int g_fd = -1;
std::string g_path;
size_t g_size = 0;
size_t g_maxBytes = kDefaultMaxFileBytes;
const auto g_start = std::chrono::steady_clock::now();

const char* levelName(Level level) {
  switch (level) {
    case Level::Info: return "info";
    case Level::Warning: return "warning";
    case Level::Error: return "error";
  }
  return "info";
}

// Opens the log for appending, or gives -1 and what is wrong in `problem`. Only a regular file
// (or none yet) is ever opened: a FIFO there would hold the game until someone reads it, and
// opening a device may act on it. A link there is not followed, and the open never waits.
int openForAppend(const std::string& path, std::string& problem) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    problem = S_ISLNK(st.st_mode) ? "a link, not followed" : "not a regular file";
    return -1;
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
  if (fd < 0) {
    problem = errno == ELOOP ? "a link, not followed" : std::strerror(errno);
    return -1;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {  // swapped for something else as it was opened
    ::close(fd);
    problem = "not a regular file";
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);  // it was for the open alone
  return fd;
}

// A line for the terminal and the capture, not the file. Lock held.
void tellLocked(Level level, const std::string& line) {
  if (!g_quiet && (g_verbose || level != Level::Info))
    std::fprintf(stderr, "%s%s\n", g_terminalPrefix.c_str(), line.c_str());
  if (g_capturing) g_lines.push_back({level, line});
}

// Stops writing the file once it cannot be written (a full disk, a file-size limit), saying
// so once: the game plays on, logging to the terminal alone. Lock held.
void dropFile(const std::string& problem) {
  if (g_fd >= 0) ::close(g_fd);
  g_fd = -1;
  tellLocked(Level::Warning, "log: cannot write " + g_path + " (" + problem + "); logging to the terminal only");
  g_path.clear();
}

size_t sizeOf(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
}

// Moves the full file aside (dropping the one before it) and starts a fresh one. Lock held.
void rotate() {
  ::close(g_fd);
  std::rename(g_path.c_str(), (g_path + ".1").c_str());
  std::string problem;
  g_fd = openForAppend(g_path, problem);
  g_size = g_fd >= 0 ? sizeOf(g_fd) : 0;
  if (g_fd < 0) dropFile(problem);
}

void writeToFile(Level level, const std::string& line) {
  if (g_fd < 0) return;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - g_start).count();
  char head[48];
  std::snprintf(head, sizeof head, "%10.3f %s: ", seconds, levelName(level));
  std::string out = head + line + '\n';
  // A single line longer than the whole cap is cut, so the cap holds.
  if (out.size() > g_maxBytes) out = out.substr(0, g_maxBytes - 1) + '\n';
  if (g_size + out.size() > g_maxBytes) rotate();
  // A write cut short (at a file-size limit, on a full disk) is followed by one that says why.
  for (size_t done = 0; g_fd >= 0 && done < out.size();) {
    const ssize_t n = ::write(g_fd, out.data() + done, out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return dropFile(n < 0 ? std::strerror(errno) : "nothing written");
    done += static_cast<size_t>(n);
    g_size += static_cast<size_t>(n);
  }
}

}  // namespace

void write(Level level, const std::string& line) {
  std::lock_guard lock(g_mutex);
  writeToFile(level, line);
  tellLocked(level, line);
}

void info(const std::string& line) { write(Level::Info, line); }
void warn(const std::string& line) { write(Level::Warning, line); }
void error(const std::string& line) { write(Level::Error, line); }

void setQuiet(bool q) {
  std::lock_guard lock(g_mutex);
  g_quiet = q;
}

bool quiet() {
  std::lock_guard lock(g_mutex);
  return g_quiet;
}

void setVerbose(bool v) {
  std::lock_guard lock(g_mutex);
  g_verbose = v;
}

void setTerminalPrefix(const std::string& prefix) {
  std::lock_guard lock(g_mutex);
  g_terminalPrefix = prefix;
}

bool openFile(const std::string& path, size_t maxBytes) {
  std::string problem;
  {
    std::lock_guard lock(g_mutex);
    if (g_fd >= 0) ::close(g_fd);
    g_fd = -1;
    g_path.clear();
    g_maxBytes = std::max<size_t>(maxBytes, 64);
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    const int fd = openForAppend(path, problem);
    if (fd >= 0) {
      g_fd = fd;
      g_path = path;
      g_size = sizeOf(fd);
      if (g_size >= g_maxBytes) rotate();
      if (g_fd >= 0) return true;
      return false;  // rotate() said why
    }
  }
  warn("log: cannot write " + path + " (" + problem + "); logging to the terminal only");
  return false;
}

std::string fileBeside(const std::string& dataFile, const std::string& name) {
  namespace fs = std::filesystem;
  struct stat st {};
  if (::stat(dataFile.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return "";
  fs::path folder = fs::path(dataFile).parent_path();
  if (folder.empty()) folder = ".";
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & S_IWOTH))
    return "";
  return (folder / name).string();
}

void closeFile() {
  std::lock_guard lock(g_mutex);
  if (g_fd >= 0) ::close(g_fd);
  g_fd = -1;
  g_path.clear();
}

std::string filePath() {
  std::lock_guard lock(g_mutex);
  return g_path;
}

void startCapture() {
  std::lock_guard lock(g_mutex);
  g_capturing = true;
  g_lines.clear();
}

std::vector<std::string> captured() {
  std::lock_guard lock(g_mutex);
  std::vector<std::string> out;
  out.reserve(g_lines.size());
  for (const Entry& e : g_lines) out.push_back(e.text);
  return out;
}

std::vector<Entry> capturedEntries() {
  std::lock_guard lock(g_mutex);
  return g_lines;
}

void stopCapture() {
  std::lock_guard lock(g_mutex);
  g_capturing = false;
  g_lines.clear();
}

bool contains(const std::string& line) {
  std::lock_guard lock(g_mutex);
  return std::any_of(g_lines.begin(), g_lines.end(), [&](const Entry& e) { return e.text == line; });
}

}  // namespace engine::log
