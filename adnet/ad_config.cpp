/*
 * Turns JSON text into an AdConfig, or into a message that names the file and the field at fault.
 * loadAdConfig reads the bytes and hands them to parseAdConfig, which parses them and lets
 * readConfig walk the tree in a fixed order, so the first bad field met is the one reported.
 * FieldReader does the checking, while the read functions build the dotted path that goes along
 * with each value. A failed check throws BadField through all of them, so no half-filled config
 * gets out. Keys that no reader asks for are ignored.
 */
#include "adnet/ad_config.h"

#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "engine/core/assets.h"

namespace adnet {
namespace {

using nlohmann::json;

// Thrown inside the reader only; parseAdConfig turns it into the returned error.
struct BadField : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// An empty parent stands for the top level: join("", "seed") gives "seed", join("reward", "type")
// gives "reward.type".
std::string join(const std::string& parent, const std::string& key) {
  return parent.empty() ? key : parent + "." + key;
}

std::string indexed(const std::string& parent, size_t index) {
  return parent + "[" + std::to_string(index) + "]";
}

// Reads typed fields out of the document, failing with the field's full path.
class FieldReader {
 public:
  explicit FieldReader(std::string fileName) : file_(std::move(fileName)) {}

  // A null `got` means the key is absent; otherwise the offending value is quoted as JSON. Since
  // this never returns, callers can use a value straight after the check that guards it.
  [[noreturn]] void fail(const std::string& field, const std::string& expected,
                         const json* got) const {
    std::string message = file_ + ": field `" + field + "`: expected " + expected;
    message += got ? ", got " + got->dump() : " (the field is missing)";
    throw BadField(message);
  }

  // The reference points into the caller's document, so it is valid only as long as that document;
  // parseAdConfig keeps `root` alive for the whole read.
  const json& member(const json& object, const std::string& parent, const std::string& key,
                     const std::string& expected) const {
    const auto it = object.find(key);
    if (it == object.end()) fail(join(parent, key), expected, nullptr);
    return *it;
  }

  const json& object(const json& parent, const std::string& path, const std::string& key) const {
    const json& value = member(parent, path, key, "an object");
    if (!value.is_object()) fail(join(path, key), "an object", &value);
    return value;
  }

  const json& array(const json& parent, const std::string& path, const std::string& key,
                    bool allowEmpty) const {
    // One wording serves a missing key, a wrong type and a forbidden empty array alike.
    const char* expected = allowEmpty ? "an array" : "a non-empty array";
    const json& value = member(parent, path, key, expected);
    if (!value.is_array() || (!allowEmpty && value.empty()))
      fail(join(path, key), expected, &value);
    return value;
  }

  std::string string(const json& parent, const std::string& path, const std::string& key,
                     bool allowEmpty = false) const {
    const char* expected = allowEmpty ? "a string" : "a non-empty string";
    const json& value = member(parent, path, key, expected);
    // The type test has to come first: get_ref throws the JSON library's own exception on a
    // non-string, and parseAdConfig catches only BadField around the field reading.
    if (!value.is_string() || (!allowEmpty && value.get_ref<const std::string&>().empty())) {
      fail(join(path, key), expected, &value);
    }
    return value.get<std::string>();
  }

  // The fallback covers an absent key only. A key that is present with null or a number still
  // fails, and a present empty string is kept as it is.
  std::string optionalString(const json& parent, const std::string& path, const std::string& key,
                             const std::string& fallback) const {
    return parent.contains(key) ? string(parent, path, key, true) : fallback;
  }

  double number(const json& parent, const std::string& path, const std::string& key, double low,
                double high, const std::string& expected) const {
    const json& value = member(parent, path, key, expected);
    if (!value.is_number()) fail(join(path, key), expected, &value);
    const double v = value.get<double>();
    // Both bounds are inclusive. Negating the range test, rather than testing for v < low or v >
    // high, refuses a NaN too.
    if (!(v >= low && v <= high)) fail(join(path, key), expected, &value);
    return v;
  }

  engine::Color color(const json& parent, const std::string& path, const std::string& key) const {
    const char* expected = "a colour \"#rrggbb\" or \"#rrggbbaa\"";
    const json& value = member(parent, path, key, expected);
    engine::Color out;
    if (!value.is_string() || !parseColor(value.get<std::string>(), out)) {
      fail(join(path, key), expected, &value);
    }
    return out;
  }

  engine::Color optionalColor(const json& parent, const std::string& path, const std::string& key,
                              engine::Color fallback) const {
    return parent.contains(key) ? color(parent, path, key) : fallback;
  }

 private:
  static bool parseColor(const std::string& text, engine::Color& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    // Alpha starts at 1, so a six-digit colour comes out opaque.
    float channels[4] = {1, 1, 1, 1};
    // The length check above limits this to three rounds for 7 characters and four for 9, so
    // `channels` is never overrun.
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
      int value = 0;
      for (char c : text.substr(1 + i * 2, 2)) {
        int digit = (c >= '0' && c <= '9')   ? c - '0'
                    : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                             : -1;
        if (digit < 0) return false;
        // Two hex digits make one byte: "ff" is 15 * 16 + 15 = 255, giving 1.0, and "80" is 128,
        // giving about 0.5.
        value = value * 16 + digit;
      }
      channels[i] = static_cast<float>(value) / 255.0f;
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
  }

  std::string file_;
};

HouseAdCard readCard(const FieldReader& r, const json& card, const std::string& path) {
  // The array check does not look at the elements, so each one is tested here before its keys are
  // looked up.
  if (!card.is_object()) r.fail(path, "an object", &card);
  HouseAdCard out;
  out.title = r.string(card, path, "title");
  out.body = r.string(card, path, "body");
  out.button = r.string(card, path, "button");
  out.icon = r.optionalString(card, path, "icon", "\u2605");
  out.background = r.color(card, path, "background");
  out.accent = r.color(card, path, "accent");
  // Passing the field's own current value as the fallback keeps the default declared in the
  // struct.
  out.textColor = r.optionalColor(card, path, "textColor", out.textColor);
  return out;
}

HouseBanner readBanner(const FieldReader& r, const json& banner, const std::string& path) {
  if (!banner.is_object()) r.fail(path, "an object", &banner);
  HouseBanner out;
  out.text = r.string(banner, path, "text");
  out.button = r.string(banner, path, "button");
  out.background = r.color(banner, path, "background");
  out.accent = r.color(banner, path, "accent");
  out.textColor = r.optionalColor(banner, path, "textColor", out.textColor);
  return out;
}

// The "adapters" key is required, but its list may be empty.
std::vector<AdapterStatus> readAdapters(const FieldReader& r, const json& root) {
  std::vector<AdapterStatus> out;
  const json& adapters = r.array(root, "", "adapters", true);
  for (size_t i = 0; i < adapters.size(); ++i) {
    const std::string path = indexed("adapters", i);
    if (!adapters[i].is_object()) r.fail(path, "an object", &adapters[i]);
    AdapterStatus status;
    status.name = r.string(adapters[i], path, "name");
    const double state = r.number(adapters[i], path, "state", 0, 1, "0 (not ready) or 1 (ready)");
    // The range check alone would let 0.5 through, so fractions are refused here. Indexing "state"
    // for the message is fine because number() has already found the key.
    if (state != 0 && state != 1)
      r.fail(path + ".state", "0 (not ready) or 1 (ready)", &adapters[i]["state"]);
    status.state = state == 1 ? AdapterState::Ready : AdapterState::NotReady;
    status.description = r.optionalString(adapters[i], path, "description", "");
    out.push_back(std::move(status));
  }
  return out;
}

// Each of the three lists must hold at least one entry, so a config that was read successfully has
// a card or banner of every kind.
void readHouseAds(const FieldReader& r, const json& root, AdConfig& out) {
  const json& house = r.object(root, "", "houseAds");
  const json& interstitial = r.array(house, "houseAds", "interstitial", false);
  for (size_t i = 0; i < interstitial.size(); ++i) {
    out.interstitialCards.push_back(
        readCard(r, interstitial[i], indexed("houseAds.interstitial", i)));
  }
  const json& rewarded = r.array(house, "houseAds", "rewarded", false);
  for (size_t i = 0; i < rewarded.size(); ++i) {
    out.rewardedCards.push_back(readCard(r, rewarded[i], indexed("houseAds.rewarded", i)));
  }
  const json& banners = r.array(house, "houseAds", "banner", false);
  for (size_t i = 0; i < banners.size(); ++i) {
    out.banners.push_back(readBanner(r, banners[i], indexed("houseAds.banner", i)));
  }
}

AdConfig readConfig(const FieldReader& r, const json& root) {
  if (!root.is_object()) r.fail("(top level)", "an object", &root);
  // Serves as the upper bound for fields that have no practical limit.
  constexpr double kHuge = std::numeric_limits<double>::max();
  AdConfig out;
  out.applicationId = r.string(root, "", "applicationId");
  const json& units = r.object(root, "", "adUnits");
  out.adUnits.banner = r.string(units, "adUnits", "banner");
  out.adUnits.interstitial = r.string(units, "adUnits", "interstitial");
  out.adUnits.rewarded = r.string(units, "adUnits", "rewarded");
  out.fillRate = r.number(root, "", "fillRate", 0, 1, "a number from 0 to 1");
  // The block may be left out, which keeps AdPacing's defaults, but once it is present both of its
  // fields are required.
  if (root.contains("pacing")) {
    const json& pacing = r.object(root, "", "pacing");
    out.pacing.interstitialSecondsApart = r.number(pacing, "pacing", "interstitialSecondsApart", 0, kHuge,
                                                   "a number of seconds, 0 or more");
    const double free = r.number(pacing, "pacing", "interstitialFreeBreaks", 0, 1e6, "a whole number, 0 or more");
    // The cap of 1e6 keeps the cast within int. A value of 2.5 casts to 2, differs from the
    // original and is refused.
    if (free != static_cast<int>(free))
      r.fail("pacing.interstitialFreeBreaks", "a whole number, 0 or more", &pacing["interstitialFreeBreaks"]);
    out.pacing.interstitialFreeBreaks = static_cast<int>(free);
  }
  const json& latency = r.object(root, "", "loadLatencySeconds");
  const char* seconds = "a number of seconds, 0 or more";
  out.loadLatencyMin = r.number(latency, "loadLatencySeconds", "min", 0, kHuge, seconds);
  // The minimum just read becomes the lower bound, so min 2 with max 1 fails while equal values
  // pass.
  out.loadLatencyMax = r.number(latency, "loadLatencySeconds", "max", out.loadLatencyMin, kHuge,
                                "a number of seconds, at least `loadLatencySeconds.min`");
  out.rewardedCountdown =
      r.number(root, "", "rewardedCountdownSeconds", std::numeric_limits<double>::min(), kHuge,
               "a number of seconds above 0");
  const json& reward = r.object(root, "", "reward");
  out.reward.type = r.string(reward, "reward", "type");
  out.reward.amount = r.number(reward, "reward", "amount", 0, kHuge, "a number, 0 or more");
  if (root.contains("seed")) {
    const json& seed = root["seed"];
    // Negative and fractional numbers fail the unsigned test. The size check must precede the
    // narrowing below, where 4294967296 would otherwise wrap to 0.
    if (!seed.is_number_unsigned() || seed.get<std::uint64_t>() > 0xffffffffu) {
      r.fail("seed", "an integer from 0 to 4294967295", &seed);
    }
    out.seed = static_cast<std::uint32_t>(seed.get<std::uint64_t>());
  }
  out.adapters = readAdapters(r, root);
  readHouseAds(r, root, out);
  return out;
}

}  // namespace

// Syntax errors and field errors are caught separately: the first kind needs the file name added,
// while a BadField message already carries it.
AdConfigResult parseAdConfig(const std::string& jsonText, const std::string& fileName) {
  AdConfigResult result;
  json root;
  try {
    root = json::parse(jsonText);
  } catch (const json::exception& e) {  // a parse error, or a number too large (1e400)
    result.error = fileName + ": not valid JSON: " + e.what();
    return result;
  }
  try {
    result.config = readConfig(FieldReader(fileName), root);
  } catch (const BadField& e) {
    result.error = e.what();
    result.config = AdConfig();
  }
  return result;
}

AdConfigResult loadAdConfig(const std::string& fileName) {
  // Binary mode hands the bytes to the parser without newline translation.
  std::ifstream in(fileName, std::ios::binary);
  if (!in) {
    AdConfigResult result;
    result.error = fileName + ": cannot open the file";
    return result;
  }
  std::ostringstream text;
  // An empty file yields empty text, which parseAdConfig then reports as invalid JSON.
  text << in.rdbuf();
  return parseAdConfig(text.str(), fileName);
}

AdConfigResult loadAdConfig() { return loadAdConfig(engine::assets::path("ads.json")); }

}  // namespace adnet
