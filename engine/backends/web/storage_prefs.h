#pragma once
// Saved progress in a store of named texts, such as a browser's local storage: the whole
// progress is one text under one name, the same JSON of key -> integer that FilePrefs keeps
// in its file (prefsToJson), so a player's progress reads the same on every platform.
//
// Like FilePrefs: the text is read once on construction; a corrupt text is copied aside under
// "<name>.corrupt-<UTC time>" (-2, -3... when taken; never over an earlier copy), logged, and
// the store starts from defaults; save() writes the whole text again.

#include <memory>
#include <optional>
#include <string>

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
};

class StoragePrefs final : public Prefs {
 public:
  StoragePrefs(std::unique_ptr<TextStorage> storage, std::string name);
  const std::string& name() const { return name_; }

 private:
  bool store(const Values& values) override;
  std::unique_ptr<TextStorage> storage_;
  std::string name_;
};

}  // namespace engine
