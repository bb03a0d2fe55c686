#include "engine/save/prefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/save/save_worker.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

std::string errnoText() { return std::strerror(errno); }
std::string errnoText(int e) { return std::strerror(e); }

std::string folderOf(const std::string& path) {
  const std::string dir = fs::path(path).parent_path().string();
  return dir.empty() ? "." : dir;
}

// ---- what sits at the path ----

// The file a path names once symbolic links are followed, link by link (a relative link is
// taken from the link's own folder). A link to nothing gives the path where the file would
// be. "" with `error` set when the links go round or too deep.
std::string followLinks(const std::string& path, std::string& error) {
  std::string p = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 0) + 256, '\0');
    const ssize_t n = ::readlink(p.c_str(), target.data(), target.size());
    if (n < 0) {
      error = "cannot read the link " + p + ": " + errnoText();
      return "";
    }
    target.resize(static_cast<size_t>(n));
    p = fs::path(target).is_absolute() ? target : (fs::path(p).parent_path() / target).string();
  }
  error = "too many symbolic links from " + path;
  return "";
}

// ---- reading ----

struct Loaded {
  Prefs::Values values;
  std::string problem;  // empty when the file was missing or good
  bool ours = true;     // false: what is there is not ours to move or replace
};

Loaded refused(std::string problem) { return Loaded{{}, std::move(problem), false}; }

// A bad value as a message shows it: its type and the start of its text. Never the whole of
// it: a value may be megabytes long, or nested deeper than any printer can recurse.
std::string describeValue(const json& value) {
  const std::string type = value.type_name();
  if (value.is_structured())
    return type + " of " + std::to_string(value.size()) + (value.is_object() ? " keys" : " items");
  if (!value.is_string()) return type + " " + value.dump();
  const json start = text::shownName(value.get_ref<const std::string&>(), 40);
  return type + " " + start.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Checks one value; returns what is wrong with it, or "" when it is an int32.
std::string problemWithValue(const std::string& key, const json& value) {
  const std::string where = "key \"" + text::shownName(key) + "\": ";
  if (value.is_number_unsigned()) {
    if (value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
      return "";
  } else if (value.is_number_integer()) {
    const auto v = value.get<std::int64_t>();
    if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) return "";
  } else {
    return where + "expected an integer, got " + describeValue(value);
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
    out.problem = "not valid JSON: " + text::shownName(e.what(), 160);  // it quotes what it read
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

// Reads the file at `target` (links already followed). Only a regular file is opened at all:
// opening a FIFO would wait for a writer, opening a device may act on it.
Loaded loadFile(const std::string& target) {
  struct stat st {};
  if (::lstat(target.c_str(), &st) != 0) {
    // ENOTDIR: a parent is a plain file, so there is no prefs file either; saving will say so.
    if (errno == ENOENT || errno == ENOTDIR) return {};
    return refused("cannot reach it: " + errnoText());
  }
  if (!S_ISREG(st.st_mode)) return refused("not a regular file");
  const int fd = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return refused("cannot read it: " + errnoText());
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_ino != st.st_ino ||
      opened.st_dev != st.st_dev) {
    ::close(fd);
    return refused("not a regular file");  // swapped for something else as it was opened
  }
  std::string text;
  char buffer[16 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      const int e = errno;
      ::close(fd);
      return refused("cannot read it: " + errnoText(e));
    }
  }
  ::close(fd);
  return parsePrefs(text);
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

// A save's temporary files are named <file>.tmp-<pid>-<random>. One left by a copy of the game that
// was killed while saving is removed once it is old enough that no save can still be writing
// it (a save takes far less). Only regular files are touched; a link is never followed.
constexpr auto kStaleTemporary = std::chrono::minutes(10);

void removeStaleTemporaries(const std::string& target) {
  const fs::path file(target);
  const std::string prefix = file.filename().string() + ".tmp";
  std::error_code ec;
  fs::directory_iterator it(folderOf(target), ec);
  if (ec) return;
  const auto now = fs::file_time_type::clock::now();
  for (const fs::directory_entry& e : it) {
    const std::string name = e.path().filename().string();
    if (name.rfind(prefix, 0) != 0 || (name.size() > prefix.size() && name[prefix.size()] != '-')) continue;
    std::error_code sec;
    if (!fs::is_regular_file(fs::symlink_status(e.path(), sec))) continue;
    const auto written = fs::last_write_time(e.path(), sec);
    if (!sec && now - written > kStaleTemporary) fs::remove(e.path(), sec);
  }
}

// Why saving to `target` cannot work, seen before the first save: its folder (or the nearest
// one above that exists) is no folder or may not be written. "" when a save may work.
std::string whyUnsaveable(const std::string& target) {
  std::error_code ec;
  fs::path dir = fs::absolute(folderOf(target), ec);
  while (!fs::exists(fs::symlink_status(dir, ec)) && dir.has_parent_path() && dir.parent_path() != dir)
    dir = dir.parent_path();
  if (!fs::is_directory(dir, ec)) return dir.string() + " is not a folder";
  if (::access(dir.c_str(), W_OK | X_OK) != 0) return "cannot write in " + dir.string() + ": " + errnoText();
  return "";
}

// ---- writing ----

std::string toJsonText(const Prefs::Values& values) {
  json doc = json::object();
  for (const auto& [key, value] : values) doc[key] = value;
  // A key that is not valid UTF-8 is written with replacement characters rather than throwing.
  return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

class RealDisk final : public PrefsDisk {
 public:
  std::string createNew(const std::string& path, int& handle, bool& taken) override {
    taken = false;
    handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (handle >= 0) return "";
    if (errno == EEXIST) {
      taken = true;
      return "";
    }
    // Not the file's own name: it is new at every save, and the reason has to read the same
    // each time to be said once.
    return "cannot create a file in " + folderOf(path) + ": " + errnoText();
  }
  std::string write(int handle, const std::string& bytes) override {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(handle, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return "write failed: " + errnoText();
      done += static_cast<size_t>(n);
    }
    return "";
  }
  std::string sync(int handle) override {
    return ::fsync(handle) == 0 ? "" : "fsync failed: " + errnoText();
  }
  std::string close(int handle) override {
    return ::close(handle) == 0 ? "" : "close failed: " + errnoText();
  }
  std::string rename(const std::string& from, const std::string& to) override {
    return std::rename(from.c_str(), to.c_str()) == 0 ? "" : "cannot put the new file in place of " + to + ": " + errnoText();
  }
  // Filesystems that cannot sync a folder say EINVAL; that is no failure of ours.
  std::string syncFolder(const std::string& folder) override {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return "";
    const bool failed = ::fsync(fd) != 0 && errno != EINVAL;
    const std::string error = failed ? "fsync of folder " + folder + " failed: " + errnoText() : "";
    ::close(fd);
    return error;
  }
  void remove(const std::string& path) override { ::unlink(path.c_str()); }
};

// A name no other save uses and nobody can guess ahead: this process's id and a random
// number. A name in use all the same is passed over for another.
std::string temporaryName(const std::string& target) {
  thread_local std::mt19937_64 rng{std::random_device{}()};
  char suffix[17];
  std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(rng()));
  return target + ".tmp-" + std::to_string(static_cast<long long>(::getpid())) + "-" + suffix;
}

}  // namespace

std::shared_ptr<PrefsDisk> PrefsDisk::real() { return std::make_shared<RealDisk>(); }

// ---- the JSON text ----

std::string utcTimestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  return stamp;
}

std::string prefsToJson(const Prefs::Values& values) { return toJsonText(values); }

std::string prefsFileBehind(const std::string& path) {
  std::string error;
  return followLinks(path, error);
}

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
  if (worker_) {
    worker_->submit(values_, ++handedOver_);
    unsaved_ = false;
    return true;
  }
  if (!store(values_)) return false;
  unsaved_ = false;
  return true;
}

void Prefs::waitForSaves() {
  SaveWorker* worker = nullptr;
  {
    std::lock_guard lock(mutex_);
    worker = worker_;
  }
  // Unlocked: the worker takes the lock itself when a save fails.
  if (worker) worker->flush();
}

void Prefs::saveThrough(SaveWorker* worker) {
  std::lock_guard lock(mutex_);
  worker_ = worker;
}

void Prefs::saveFailed(uint64_t number) {
  std::lock_guard lock(mutex_);
  if (number == handedOver_) unsaved_ = true;
}

Prefs::Values Prefs::values() const {
  std::lock_guard lock(mutex_);
  return values_;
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

struct FilePrefs::Opened {
  Values values;
  std::string refusal;
};

namespace {
// Reads the store's file and says in the log, once, what it found wrong.
FilePrefs::Values openPrefs(const std::string& path, std::string& refusal) {
  std::string linkError;
  const std::string target = followLinks(path, linkError);
  const std::string shown = target == path || target.empty() ? path : path + " (a link to " + target + ")";
  Loaded loaded = target.empty() ? refused(linkError) : loadFile(target);
  if (!loaded.problem.empty()) {
    std::string fate = "left in place; progress will not be saved over it";
    if (loaded.ours) {
      std::string error;
      const std::string aside = moveAside(target, error);
      fate = aside.empty() ? "could not move it aside (" + error + ")" : "moved aside to " + aside;
    } else {
      refusal = loaded.problem;
    }
    log::warn("prefs: " + shown + ": " + loaded.problem + "; " + fate + "; starting from defaults");
  }
  if (target.empty()) return {};
  removeStaleTemporaries(target);
  if (refusal.empty()) {
    const std::string why = whyUnsaveable(target);
    if (!why.empty()) log::warn("prefs: " + shown + ": progress cannot be saved: " + why);
  }
  return std::move(loaded.values);
}
}  // namespace

FilePrefs::FilePrefs(std::string path, std::shared_ptr<PrefsDisk> disk)
    : FilePrefs(path, std::move(disk), [&] {
        Opened o;
        o.values = openPrefs(path, o.refusal);
        return o;
      }()) {}

FilePrefs::FilePrefs(std::string path, std::shared_ptr<PrefsDisk> disk, Opened opened)
    : Prefs(std::move(opened.values)),
      path_(std::move(path)),
      disk_(disk ? std::move(disk) : PrefsDisk::real()),
      refusal_(std::move(opened.refusal)) {}

void FilePrefs::refuseSaves(const std::string& why) {
  waitForSaves();  // the writer reads the refusal: none of its saves is under way as it changes
  refusal_ = why;
  log::warn("prefs: " + path_ + ": " + why);
}

FilePrefs::~FilePrefs() {
  if (!worker_) return;
  saveThrough(nullptr);
  worker_.reset();  // writes what still waits, while everything it uses is here
}

void FilePrefs::saveInBackground() {
  if (worker_) return;
  worker_ = std::make_unique<SaveWorker>([this](const Values& state, uint64_t number) {
    if (!store(state)) saveFailed(number);
  });
  saveThrough(worker_.get());
}

bool FilePrefs::store(const Values& values) {
  const std::string error = refusal_.empty() ? saveText(toJsonText(values)) : refusal_ + "; left in place";
  sayFailureOnce(error);
  return error.empty();
}

// A save that fails for the reason the last one did says nothing more: a folder we may not
// write in would otherwise fill the log at every save. A save that works ends the reason.
void FilePrefs::sayFailureOnce(const std::string& error) {
  if (!error.empty() && error != lastFailure_) log::warn("prefs: cannot save " + path_ + ": " + error);
  lastFailure_ = error;
}

// Writes a temporary file of a new name in the target's folder, syncs it to the disk, then
// renames it over the target and syncs the folder: rename replaces the name in one step, so a
// reader (or the game after a crash or a power cut) finds the old file or the new one. A link
// at the path is followed, so its target is what gets replaced. Only a regular file (or
// nothing) is ever replaced.
std::string FilePrefs::saveText(const std::string& text) {
  std::string error;
  const std::string target = followLinks(path_, error);
  if (target.empty()) return error;
  struct stat st {};
  if (::lstat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return "not a regular file; left in place";
  const std::string folder = folderOf(target);
  std::error_code ec;
  if (!fs::create_directories(folder, ec) && ec) return "cannot create folder " + folder + ": " + ec.message();

  std::string tmp;
  int handle = -1;
  for (int attempt = 0; attempt < 100 && handle < 0; ++attempt) {
    tmp = temporaryName(target);
    bool taken = false;
    error = disk_->createNew(tmp, handle, taken);
    if (!error.empty()) return error;
    if (taken) handle = -1;
  }
  if (handle < 0) return "cannot find a free temporary name beside " + target;
  error = disk_->write(handle, text);
  if (error.empty()) error = disk_->sync(handle);
  const std::string closed = disk_->close(handle);
  if (error.empty()) error = closed;
  if (error.empty()) error = disk_->rename(tmp, target);
  if (!error.empty()) {
    disk_->remove(tmp);
    return error;
  }
  return disk_->syncFolder(folder);
}

}  // namespace engine
