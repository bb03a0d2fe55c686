#pragma once
// The saved-progress store: int values under string keys.
//
// Writes stay in memory until save(). FilePrefs keeps them in a JSON file of key -> integer
// (a player or a test can read it) and saves atomically: a crash or a power cut at any moment
// leaves either the old file or the new one, never half of one. A corrupt or unreadable file
// is moved aside (kept, never overwritten), logged, and the store starts from defaults.
//
// Thread-safe: a store may be read and written from an advert callback's thread.

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace engine {

class Prefs {
 public:
  using Values = std::map<std::string, int>;

  virtual ~Prefs() = default;
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  int read(const std::string& key) const;  // 0 when absent
  void write(const std::string& key, int value);
  bool has(const std::string& key) const;
  void eraseAll();  // in memory, like every write: save() makes it permanent

  // Makes every write so far permanent. Returns false, after one log line, when it cannot;
  // the values then stay in memory, still unsaved.
  bool save();
  bool hasUnsavedChanges() const;

  // Where the game keeps its progress: $XDG_DATA_HOME/updraft/prefs.json, else
  // ~/.local/share/updraft/prefs.json. The directories are created on the first save.
  static std::string defaultPath();

 protected:
  explicit Prefs(Values initial = {});
  // Writes `values` wherever this store keeps them; false (and a log line) on failure.
  virtual bool store(const Values& values) = 0;

 private:
  mutable std::mutex mutex_;
  Values values_;
  bool unsaved_ = false;
};

// Keeps values in memory only; save() just marks them saved. For tests and the default store.
class MemoryPrefs final : public Prefs {
 public:
  explicit MemoryPrefs(Values initial = {}) : Prefs(std::move(initial)) {}

 private:
  bool store(const Values&) override { return true; }
};

// The text FilePrefs keeps: a JSON object of key -> integer. Stores that keep it elsewhere
// (a browser's storage) write and read the same text.
std::string prefsToJson(const Prefs::Values& values);
// The values of such a text. Any flaw (not JSON, not an object, a value that is not a 32-bit
// integer) gives no values at all and says what is wrong in `problem`; "" when it is good.
Prefs::Values prefsFromJson(const std::string& text, std::string& problem);

// Keeps values in a JSON file, read once on construction.
class FilePrefs final : public Prefs {
 public:
  explicit FilePrefs(std::string path);
  const std::string& path() const { return path_; }

 private:
  bool store(const Values& values) override;
  std::string path_;
};

}  // namespace engine
