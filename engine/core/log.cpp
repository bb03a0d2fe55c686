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

int openForAppend(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
}

size_t sizeOf(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
}

// Moves the full file aside (dropping the one before it) and starts a fresh one. Lock held.
void rotate() {
  ::close(g_fd);
  std::rename(g_path.c_str(), (g_path + ".1").c_str());
  g_fd = openForAppend(g_path);
  g_size = g_fd >= 0 ? sizeOf(g_fd) : 0;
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
  if (g_fd < 0) return;
  const ssize_t n = ::write(g_fd, out.data(), out.size());
  if (n > 0) g_size += static_cast<size_t>(n);
}

}  // namespace

void write(Level level, const std::string& line) {
  std::lock_guard lock(g_mutex);
  if (!g_quiet && (g_verbose || level != Level::Info))
    std::fprintf(stderr, "%s%s\n", g_terminalPrefix.c_str(), line.c_str());
  writeToFile(level, line);
  if (g_capturing) g_lines.push_back({level, line});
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
    const int fd = openForAppend(path);
    if (fd >= 0) {
      g_fd = fd;
      g_path = path;
      g_size = sizeOf(fd);
      if (g_size >= g_maxBytes) rotate();
      if (g_fd >= 0) return true;
      g_path.clear();
    }
    problem = std::strerror(errno);
  }
  warn("log: cannot write " + path + " (" + problem + "); logging to the terminal only");
  return false;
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
