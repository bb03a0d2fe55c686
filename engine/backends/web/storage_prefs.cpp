#include "engine/backends/web/storage_prefs.h"

#include "engine/core/log.h"

namespace engine {
namespace {

// Copies a corrupt text aside, under a name no earlier copy holds. Returns that name, or ""
// with `error` set.
std::string copyAside(TextStorage& storage, const std::string& name, const std::string& text, std::string& error) {
  const std::string base = name + ".corrupt-" + utcTimestamp();
  std::string aside = base;
  for (int n = 2; storage.get(aside); ++n) aside = base + "-" + std::to_string(n);
  return storage.set(aside, text, error) ? aside : "";
}

Prefs::Values loadOrStartEmpty(TextStorage& storage, const std::string& name) {
  const std::optional<std::string> text = storage.get(name);
  if (!text) return {};
  std::string problem;
  Prefs::Values values = prefsFromJson(*text, problem);
  if (problem.empty()) return values;
  std::string error;
  const std::string aside = copyAside(storage, name, *text, error);
  const std::string fate = aside.empty() ? "could not copy it aside (" + error + ")" : "copied aside to " + aside;
  log::info("prefs: storage \"" + name + "\": " + problem + "; " + fate + "; starting from defaults");
  return {};
}

}  // namespace

StoragePrefs::StoragePrefs(std::unique_ptr<TextStorage> storage, std::string name)
    : Prefs(loadOrStartEmpty(*storage, name)), storage_(std::move(storage)), name_(std::move(name)) {}

bool StoragePrefs::store(const Values& values) {
  std::string error;
  if (storage_->set(name_, prefsToJson(values), error)) return true;
  log::info("prefs: storage \"" + name_ + "\" not saved: " + error);
  return false;
}

}  // namespace engine
