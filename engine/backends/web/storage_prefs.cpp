#include "engine/backends/web/storage_prefs.h"

#include "engine/core/log.h"

namespace engine {
namespace {

// Copies a corrupt text aside and drops every older copy: one copy is kept, the newest. When
// the storage has no room for it, the older copies go first to make room. Returns the copy's
// name, or "" with `error` set (the older copies are gone then, and the text itself is the
// one copy left).
std::string keepOneCopy(TextStorage& storage, const std::string& name, const std::string& text, std::string& error) {
  const std::string prefix = name + ".corrupt-";
  const std::string base = prefix + utcTimestamp();
  std::string aside = base;
  for (int n = 2; storage.get(aside); ++n) aside = base + "-" + std::to_string(n);
  auto dropOlder = [&] {
    for (const std::string& other : storage.names())
      if (other != aside && other.rfind(prefix, 0) == 0) storage.remove(other);
  };
  if (!storage.set(aside, text, error)) {
    dropOlder();
    if (!storage.set(aside, text, error)) return "";
  }
  dropOlder();
  return aside;
}

}  // namespace

struct StoragePrefs::Opened {
  Values values;
  std::optional<std::string> text;
  std::string refusal;
};

namespace {

// Reads the stored progress and says in the log, once, what it found wrong.
StoragePrefs::Values openStored(TextStorage& storage, const std::string& name, std::optional<std::string>& text,
                                std::string& refusal) {
  const std::string shown = "prefs: storage \"" + name + "\": ";
  const std::string elsewhere = storage.openElsewhere();
  if (!elsewhere.empty()) {
    refusal = "the game is open in " + elsewhere + "; this tab plays on without saving its progress";
    log::warn(shown + refusal);
  }
  text = storage.get(name);
  if (!text) return {};
  std::string problem;
  Prefs::Values values = prefsFromJson(*text, problem);
  if (problem.empty()) return values;
  std::string error;
  const std::string aside = keepOneCopy(storage, name, *text, error);
  if (aside.empty()) {
    refusal = "a corrupt text that could not be copied aside (" + error + ") is kept in place";
    log::warn(shown + problem + "; it could not be copied aside (" + error +
              "), so it stays where it is and progress will not be saved over it; starting from defaults");
  } else {
    log::warn(shown + problem + "; copied aside to " + aside + "; starting from defaults");
  }
  return {};
}

}  // namespace

StoragePrefs::StoragePrefs(std::unique_ptr<TextStorage> storage, std::string name)
    : StoragePrefs(std::move(storage), name, [&] {
        Opened o;
        o.values = openStored(*storage, name, o.text, o.refusal);
        return o;
      }()) {}

// `storage` is moved only here, after the store's first read of it.
StoragePrefs::StoragePrefs(std::unique_ptr<TextStorage>&& storage, std::string name, Opened opened)
    : Prefs(std::move(opened.values)),
      storage_(std::move(storage)),
      name_(std::move(name)),
      known_(std::move(opened.text)),
      refusal_(std::move(opened.refusal)) {}

bool StoragePrefs::store(const Values& values) {
  // A text gone (the site's data cleared) holds no progress to keep: saving puts one back.
  const std::optional<std::string> stored = storage_->get(name_);
  if (refusal_.empty() && stored && stored != known_)
    refusal_ = "saved by another tab of the game since this tab read it; this tab plays on without saving, so it never "
               "puts its older progress over that one's";
  if (!refusal_.empty()) {
    sayFailureOnce(refusal_);
    return false;
  }
  std::string text = prefsToJson(values), error;
  if (!storage_->set(name_, text, error)) {
    sayFailureOnce(error);
    return false;
  }
  known_ = std::move(text);
  sayFailureOnce("");
  return true;
}

// A save refused for the reason the last one was says nothing more: a full storage would
// otherwise be said at every save. A save that works ends the reason.
void StoragePrefs::sayFailureOnce(const std::string& error) {
  if (!error.empty() && error != lastFailure_) log::warn("prefs: storage \"" + name_ + "\" not saved: " + error);
  lastFailure_ = error;
}

}  // namespace engine
