#pragma once
// Saved progress in a store of named texts, such as a browser's local storage: the whole
// progress is one text under one name, the same JSON of key -> integer that FilePrefs keeps
// in its file (prefsToJson), so a player's progress reads the same on every platform.
//
// Like FilePrefs: the text is read once on construction; a corrupt text is copied aside under
// "<name>.corrupt-<UTC time>" and the store starts from defaults. One copy is kept, the newest
// (older ones are dropped, so copies never pile up in a small storage), and a corrupt text that
// cannot be copied (the storage is full) is the only copy there is: it stays where it is and
// the store never saves over it. save() writes the whole text again; a save that fails (the
// storage is full or switched off) is said in the log once for the same reason.
//
// Two tabs of the game share one storage, and each saves what it read at its start plus its
// own play: the later save would put older progress over the other's newer. So a tab saves
// only while the stored text is the one it last read or wrote (or none at all); once another
// tab has saved, it says so and plays on without saving. A storage that can tell another tab has the game open
// (the browser's locks: TextStorage::openElsewhere) stops the second tab from saving at once.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/save/prefs.h"

namespace engine {

// Texts under names. The browser's local storage is one (backends/web/browser); tests use
// a map.
class TextStorage {
 public:
  virtual ~TextStorage() = default;
  // The text under `name`; nullopt when there is none (or the storage cannot be read).
  virtual std::optional<std::string> get(const std::string& name) = 0;
  // Keeps `text` under `name`. False, with what went wrong in `error`, when it cannot (the
  // storage is full, or switched off).
  virtual bool set(const std::string& name, const std::string& text, std::string& error) = 0;
  // Drops the text under `name`, if any.
  virtual void remove(const std::string& name) = 0;
  // Every name that holds a text.
  virtual std::vector<std::string> names() = 0;
  // Who else has the game open on this storage, "" for nobody (or when the storage cannot tell).
  virtual std::string openElsewhere() { return ""; }
};

class StoragePrefs final : public Prefs {
 public:
  StoragePrefs(std::unique_ptr<TextStorage> storage, std::string name);
  const std::string& name() const { return name_; }
  // Why this store never saves ("" while it may).
  const std::string& refusal() const { return refusal_; }

 private:
  struct Opened;
  StoragePrefs(std::unique_ptr<TextStorage>&& storage, std::string name, Opened opened);
  bool store(const Values& values) override;
  void sayFailureOnce(const std::string& error);  // "" for a save that worked

  std::unique_ptr<TextStorage> storage_;
  std::string name_;
  std::optional<std::string> known_;  // the text as this store last read or wrote it
  std::string refusal_;
  std::string lastFailure_;
};

}  // namespace engine
