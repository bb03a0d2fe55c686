#include "engine/save/prefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

std::string errnoText() { return std::strerror(errno); }

// ---- reading ----

struct Loaded {
  Prefs::Values values;
  std::string problem;      // empty when the file was missing or good
  bool movable = true;      // false when the path is not a file we may rename
};

// Reads the whole file. Returns false with `missing` set when there is no file at all.
bool readFile(const std::string& path, std::string& text, bool& missing, std::string& error) {
  missing = false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    // ENOTDIR: a parent is a plain file, so there is no prefs file either; saving will say so.
    missing = errno == ENOENT || errno == ENOTDIR;
    error = "cannot open it: " + errnoText();
    return false;
  }
  char buffer[16 * 1024];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  const bool failed = std::ferror(f) != 0;
  if (failed) error = "cannot read it: " + errnoText();
  std::fclose(f);
  return !failed;
}

// Checks one value; returns what is wrong with it, or "" when it is an int32.
std::string problemWithValue(const std::string& key, const json& value) {
  const std::string where = "key \"" + key + "\": ";
  if (value.is_number_unsigned()) {
    if (value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
      return "";
  } else if (value.is_number_integer()) {
    const auto v = value.get<std::int64_t>();
    if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) return "";
  } else {
    return where + "expected an integer, got " + value.type_name() + " " + value.dump();
  }
  return where + value.dump() + " is outside the 32-bit integer range";
}

// Any flaw makes the whole file corrupt, even one bad value among good ones. The game writes
// this file only through save(), atomically, so a bad value means the file was damaged or
// edited by hand, and the values around it cannot be trusted either. Keeping the good ones
// would also make the next save overwrite the file, losing the bad entry for good; moving the
// whole file aside keeps everything for whoever wants to repair it.
Loaded parsePrefs(const std::string& text) {
  Loaded out;
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::exception& e) {
    out.problem = std::string("not valid JSON: ") + e.what();
    return out;
  }
  if (!doc.is_object()) {
    out.problem = std::string("expected a JSON object of key -> integer, got ") + doc.type_name();
    return out;
  }
  for (const auto& [key, value] : doc.items()) {
    out.problem = problemWithValue(key, value);
    if (!out.problem.empty()) {
      out.values.clear();
      return out;
    }
    out.values[key] = value.get<int>();
  }
  return out;
}

Loaded loadFile(const std::string& path) {
  // A directory (say, a --prefs pointing at the wrong place) is somebody's data: never rename
  // it. Saving will fail and say so.
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (fs::exists(status) && !fs::is_regular_file(status))
    return Loaded{{}, "not a regular file", false};
  std::string text, error;
  bool missing = false;
  if (!readFile(path, text, missing, error)) {
    if (missing) return {};
    return Loaded{{}, error};
  }
  return parsePrefs(text);
}

std::string utcTimestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  return stamp;
}

// Renames a bad file to path.corrupt-<UTC time>, adding -2, -3... when that name is taken, so
// an earlier corrupt file is never overwritten. Only this game writes these names, so checking
// before renaming is enough. Returns the new name, or "" with `error` set.
std::string moveAside(const std::string& path, std::string& error) {
  const std::string base = path + ".corrupt-" + utcTimestamp();
  std::string aside = base;
  std::error_code ec;
  for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n) aside = base + "-" + std::to_string(n);
  if (std::rename(path.c_str(), aside.c_str()) != 0) {
    error = errnoText();
    return "";
  }
  return aside;
}

Prefs::Values loadOrStartEmpty(const std::string& path) {
  Loaded loaded = loadFile(path);
  if (loaded.problem.empty()) return std::move(loaded.values);
  std::string fate = "left in place";
  if (loaded.movable) {
    std::string error;
    const std::string aside = moveAside(path, error);
    fate = aside.empty() ? "could not move it aside (" + error + ")" : "moved aside to " + aside;
  }
  log::warn("prefs: " + path + ": " + loaded.problem + "; " + fate + "; starting from defaults");
  return {};
}

// ---- writing ----

std::string toJsonText(const Prefs::Values& values) {
  json doc = json::object();
  for (const auto& [key, value] : values) doc[key] = value;
  // A key that is not valid UTF-8 is written with replacement characters rather than throwing.
  return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

std::string writeAll(std::FILE* f, const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), f) != text.size()) return "write failed: " + errnoText();
  if (std::fflush(f) != 0) return "flush failed: " + errnoText();
  if (::fsync(fileno(f)) != 0) return "fsync failed: " + errnoText();
  return "";
}

// Makes the rename itself durable. Filesystems that cannot sync a directory say EINVAL; that is
// no failure of ours.
std::string syncDirectory(const fs::path& dir) {
  const std::string name = dir.empty() ? "." : dir.string();
  const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return "";
  const bool failed = ::fsync(fd) != 0 && errno != EINVAL;
  const std::string error = failed ? "fsync of directory " + name + " failed: " + errnoText() : "";
  ::close(fd);
  return error;
}

// Writes path + ".tmp" in the same directory, flushes it to the disk, then renames it over
// the target: rename replaces the name in one step, so a reader (or the game after a crash)
// finds the old file or the new one. Returns what went wrong, or "".
std::string writeAtomically(const std::string& path, const std::string& text) {
  const fs::path dir = fs::path(path).parent_path();
  std::error_code ec;
  if (!dir.empty() && !fs::create_directories(dir, ec) && ec)
    return "cannot create directory " + dir.string() + ": " + ec.message();
  const std::string tmp = path + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return "cannot create " + tmp + ": " + errnoText();
  std::string error = writeAll(f, text);
  if (std::fclose(f) != 0 && error.empty()) error = "close failed: " + errnoText();
  if (error.empty() && std::rename(tmp.c_str(), path.c_str()) != 0)
    error = "cannot rename " + tmp + ": " + errnoText();
  if (!error.empty()) {
    std::remove(tmp.c_str());
    return error;
  }
  return syncDirectory(dir);
}

}  // namespace

// ---- the JSON text ----

std::string prefsToJson(const Prefs::Values& values) { return toJsonText(values); }

Prefs::Values prefsFromJson(const std::string& text, std::string& problem) {
  Loaded loaded = parsePrefs(text);
  problem = loaded.problem;
  return std::move(loaded.values);
}

// ---- Prefs ----

Prefs::Prefs(Values initial) : values_(std::move(initial)) {}

int Prefs::read(const std::string& key) const {
  std::lock_guard lock(mutex_);
  const auto it = values_.find(key);
  return it == values_.end() ? 0 : it->second;
}

void Prefs::write(const std::string& key, int value) {
  std::lock_guard lock(mutex_);
  values_[key] = value;
  unsaved_ = true;
}

bool Prefs::has(const std::string& key) const {
  std::lock_guard lock(mutex_);
  return values_.count(key) > 0;
}

void Prefs::eraseAll() {
  std::lock_guard lock(mutex_);
  values_.clear();
  unsaved_ = true;
}

bool Prefs::save() {
  std::lock_guard lock(mutex_);
  if (!store(values_)) return false;
  unsaved_ = false;
  return true;
}

bool Prefs::hasUnsavedChanges() const {
  std::lock_guard lock(mutex_);
  return unsaved_;
}

std::string Prefs::defaultPath() {
  // An XDG variable that is not an absolute path is to be ignored.
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome && dataHome[0] == '/') return std::string(dataHome) + "/updraft/prefs.json";
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return std::string(home) + "/.local/share/updraft/prefs.json";
  return "updraft-prefs.json";  // no home at all: the working directory
}

// ---- FilePrefs ----

FilePrefs::FilePrefs(std::string path) : Prefs(loadOrStartEmpty(path)), path_(std::move(path)) {}

bool FilePrefs::store(const Values& values) {
  const std::string error = writeAtomically(path_, toJsonText(values));
  if (error.empty()) return true;
  log::warn("prefs: cannot save " + path_ + ": " + error);
  return false;
}

}  // namespace engine
