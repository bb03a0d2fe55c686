// libFuzzer target: the saved progress's reader, on the desktop (the text of prefs.json) and in
// the browser (the same text in a storage of named texts, whose corrupt copy is kept aside).
// A good text's values write back as a text that reads the same; a bad one gives no values;
// every message stays a line.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>
#include <string>

#include "app/sanitizer_suppressions.h"
#include "engine/backends/web/storage_prefs.h"
#include "engine/core/log.h"
#include "engine/save/prefs.h"
#include "fuzz/fuzz_checks.h"

namespace {

// A small browser's storage: texts by name, in a quota. The texts outlive the store, as a
// browser's outlive a page.
class SmallStorage final : public engine::TextStorage {
 public:
  explicit SmallStorage(std::map<std::string, std::string>& texts) : texts(texts) {}
  std::map<std::string, std::string>& texts;
  std::optional<std::string> get(const std::string& name) override {
    auto it = texts.find(name);
    return it == texts.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
  bool set(const std::string& name, const std::string& text, std::string& error) override {
    size_t used = text.size();
    for (const auto& [n, t] : texts) used += n == name ? 0 : t.size();
    if (used > 3 << 20) {
      error = "the storage is full";
      return false;
    }
    texts[name] = text;
    return true;
  }
  void remove(const std::string& name) override { texts.erase(name); }
  std::vector<std::string> names() override {
    std::vector<std::string> out;
    for (const auto& [n, t] : texts) out.push_back(n);
    return out;
  }
};

void checkTheLog() {
  for (const std::string& line : engine::log::captured()) fuzz::checkMessage(line);
  engine::log::startCapture();  // cleared for the next input
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::log::setQuiet(true);
  engine::log::startCapture();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string problem;
  const engine::Prefs::Values values = engine::prefsFromJson(text, problem);
  fuzz::checkMessage(problem);
  if (!problem.empty() && !values.empty()) fuzz::fail("values from a text found bad: " + problem);
  if (problem.empty()) {
    std::string again;
    if (engine::prefsFromJson(engine::prefsToJson(values), again) != values || !again.empty())
      fuzz::fail("a good text's values do not read back the same: " + again);
  }

  // The browser's store on that text: it reads it (or keeps a copy of it aside) and saves.
  // A corrupt text is never lost: it stays, or a copy of it does.
  std::map<std::string, std::string> texts{{"updraft/prefs.json", text}};
  {
    engine::StoragePrefs prefs(std::make_unique<SmallStorage>(texts), "updraft/prefs.json");
    const auto stored = values.find("m_higestcoins");
    if (prefs.read("m_higestcoins") != (stored == values.end() ? 0 : stored->second))
      fuzz::fail("the browser's store reads another value than the text holds");
    prefs.write("m_higestcoins", 7);
    const bool saved = prefs.save();
    if (saved != prefs.refusal().empty()) fuzz::fail("a save refused for no reason, or made despite one");
  }
  if (!problem.empty()) {
    bool kept = false;
    for (const auto& [name, t] : texts) kept |= t == text;
    if (!kept) fuzz::fail("a corrupt text lost: " + problem);
  }
  checkTheLog();
  return 0;
}
