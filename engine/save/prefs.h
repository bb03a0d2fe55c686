#pragma once
// The saved-progress store: int values under string keys.
//
// Writes stay in memory until save(). FilePrefs keeps them in a JSON file of key -> integer
// (a player or a test can read it) and saves atomically: a crash or a power cut at any moment
// leaves either the old file or the new one, never half of one. A corrupt file is moved aside
// (kept, never overwritten), logged, and the store starts from defaults. What is not ours to
// replace (anything at the path that is not a regular file, or a file we may not read) is left
// in place: the store then starts from defaults and never saves over it.
//
// Thread-safe: a store may be read and written from an advert callback's thread.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace engine {

class SaveWorker;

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

  // Makes every write so far permanent. Returns false when it cannot (said in the log, once
  // for the same reason); the values then stay in memory, still unsaved. A store that saves in
  // the background (FilePrefs::saveInBackground) hands the state to its writer and returns
  // true at once; a failure there is said in the log the same way and leaves the values
  // unsaved (hasUnsavedChanges), for the next save to write.
  bool save();
  // Returns once every save so far has been written (nothing to wait for when the store saves
  // in the calling thread). A quit waits here.
  void waitForSaves();
  bool hasUnsavedChanges() const;
  // Every value as it stands in memory (saved or not), by key.
  Values values() const;

  // Where the game keeps its progress: $XDG_DATA_HOME/updraft/prefs.json, else
  // ~/.local/share/updraft/prefs.json. The directories are created on the first save.
  static std::string defaultPath();

 protected:
  explicit Prefs(Values initial = {});
  // Writes `values` wherever this store keeps them; false (and a log line) on failure.
  virtual bool store(const Values& values) = 0;
  // From now on save() hands its states to `worker` (nullptr: saves are written in the calling
  // thread again). The worker must outlive its use here.
  void saveThrough(SaveWorker* worker);
  // The worker could not write state `number`: the values are unsaved again, unless a newer
  // state has been handed over since (it holds them all, and is still to be written).
  void saveFailed(uint64_t number);

 private:
  mutable std::mutex mutex_;
  Values values_;
  bool unsaved_ = false;
  SaveWorker* worker_ = nullptr;
  uint64_t handedOver_ = 0;  // the number of the last state handed to the worker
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
// The UTC time now as a corrupt copy's name carries it ("20261223T190000Z").
std::string utcTimestamp();
// The values of such a text. Any flaw (not JSON, not an object, a value that is not a 32-bit
// integer) gives no values at all and says what is wrong in `problem`; "" when it is good.
Prefs::Values prefsFromJson(const std::string& text, std::string& problem);

// The file a prefs path names once symbolic links are followed: the one a save replaces. ""
// when the links go round or too deep.
std::string prefsFileBehind(const std::string& path);

// The steps by which a save puts a new file in place, one system call each: a temporary file
// of a new name beside the target, its bytes, its sync to the disk, the rename over the target
// and the sync of the folder that makes the rename last. FilePrefs uses the real calls; a test
// can put a model of a disk here and cut the power between any two steps.
class PrefsDisk {
 public:
  virtual ~PrefsDisk() = default;
  // Each returns "" when done, else what went wrong.
  // A new file that nothing else has the name of (never following a link there); `taken` is
  // set, and nothing is created, when the name is in use.
  virtual std::string createNew(const std::string& path, int& handle, bool& taken) = 0;
  virtual std::string write(int handle, const std::string& bytes) = 0;
  virtual std::string sync(int handle) = 0;
  virtual std::string close(int handle) = 0;
  virtual std::string rename(const std::string& from, const std::string& to) = 0;
  virtual std::string syncFolder(const std::string& folder) = 0;
  virtual void remove(const std::string& path) = 0;

  static std::shared_ptr<PrefsDisk> real();
};

// Keeps values in a JSON file, read once on construction. A symbolic link at the path is
// followed: the store reads and saves its target (atomically, in the target's folder), and
// the link stays. A path that cannot be saved to is said in the log at construction.
class FilePrefs final : public Prefs {
 public:
  explicit FilePrefs(std::string path, std::shared_ptr<PrefsDisk> disk = PrefsDisk::real());
  // Waits for the saves under way (see saveInBackground).
  ~FilePrefs() override;
  const std::string& path() const { return path_; }
  // From now on save() returns at once and a thread of this store's own writes the file
  // (engine/save/save_worker.h): in order, the newest state winning. The game saves this way,
  // so no frame waits for the disk.
  void saveInBackground();
  // Why this store never saves ("" when it may): what sits at the path is not ours to replace,
  // or another copy of the game has it (refuseSaves).
  const std::string& refusal() const { return refusal_; }
  // From now on this store never saves, for `why`; said in the log now (and once more at the
  // first save refused). The values stay readable and writable in memory.
  void refuseSaves(const std::string& why);

 private:
  struct Opened;
  FilePrefs(std::string path, std::shared_ptr<PrefsDisk> disk, Opened opened);
  bool store(const Values& values) override;
  std::string saveText(const std::string& text);  // "" or what went wrong
  void sayFailureOnce(const std::string& error);   // "" for a save that worked

  std::string path_;
  std::shared_ptr<PrefsDisk> disk_;
  std::string refusal_;
  std::string lastFailure_;  // the last failure logged: the same one is not said again
  std::unique_ptr<SaveWorker> worker_;  // when saving in the background
};

}  // namespace engine
