#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace engine::log {
namespace {
std::mutex g_mutex;
bool g_quiet = false;
bool g_capturing = false;
std::vector<std::string> g_lines;
}  // namespace

void info(const std::string& line) {
  std::lock_guard lock(g_mutex);
  if (!g_quiet) std::fprintf(stderr, "%s\n", line.c_str());
  if (g_capturing) g_lines.push_back(line);
}

void setQuiet(bool q) {
  std::lock_guard lock(g_mutex);
  g_quiet = q;
}

bool quiet() {
  std::lock_guard lock(g_mutex);
  return g_quiet;
}

void startCapture() {
  std::lock_guard lock(g_mutex);
  g_capturing = true;
  g_lines.clear();
}

std::vector<std::string> captured() {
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
  return std::find(g_lines.begin(), g_lines.end(), line) != g_lines.end();
}

}  // namespace engine::log
