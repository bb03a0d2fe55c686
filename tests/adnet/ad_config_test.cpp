/*
 * Checks parseAdConfig, which turns JSON text into an AdConfig, and loadAdConfig, which takes the
 * text from a file. Failure comes back as a value: ok() is false and error begins with the file's
 * name, followed by the field at fault or the reason the text could not be read. Two tests build
 * on one good document: the first checks the values read from it, the next spoils one field per
 * case and checks the message. The last loads the file that loadAdConfig picks when given no path.
 */
#include "adnet/ad_config.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

namespace adnet {
namespace {

using nlohmann::json;

// Each call parses anew, so a caller may spoil its copy. The bad cases reach into this document by
// key and index (adapters[1], rewarded[0], banner[0]), so those entries have to stay when it is
// edited.
json validDocument() {
  return json::parse(R"({
    "applicationId": "app-1",
    "adUnits": {"banner": "u/banner", "interstitial": "u/inter", "rewarded": "u/reward"},
    "fillRate": 0.5,
    "pacing": {"interstitialSecondsApart": 90, "interstitialFreeBreaks": 2},
    "loadLatencySeconds": {"min": 0.2, "max": 0.4},
    "rewardedCountdownSeconds": 3,
    "reward": {"type": "coins", "amount": 2},
    "seed": 7,
    "adapters": [{"name": "A", "state": 1}, {"name": "B", "state": 0, "description": "off"}],
    "houseAds": {
      "interstitial": [{"title": "T", "body": "B", "button": "Go", "background": "#ff0000",
                        "accent": "#00ff0080"}],
      "rewarded": [{"title": "R", "body": "B", "button": "Go", "icon": "!",
                    "background": "#0000ff", "accent": "#ffffff", "textColor": "#000000"}],
      "banner": [{"text": "Banner", "button": "Open", "background": "#101010", "accent": "#ffd23f"}]
    }
  })");
}

TEST(AdConfigTest, ReadsEveryField) {
  const AdConfigResult r = parseAdConfig(validDocument().dump(), "test/ads.json");
  ASSERT_TRUE(r.ok()) << r.error;
  const AdConfig& c = r.config;
  EXPECT_EQ(c.applicationId, "app-1");
  EXPECT_EQ(c.adUnits.banner, "u/banner");
  EXPECT_EQ(c.adUnits.interstitial, "u/inter");
  EXPECT_EQ(c.adUnits.rewarded, "u/reward");
  EXPECT_DOUBLE_EQ(c.fillRate, 0.5);
  EXPECT_DOUBLE_EQ(c.pacing.interstitialSecondsApart, 90);
  EXPECT_EQ(c.pacing.interstitialFreeBreaks, 2);
  EXPECT_DOUBLE_EQ(c.loadLatencyMin, 0.2);
  EXPECT_DOUBLE_EQ(c.loadLatencyMax, 0.4);
  EXPECT_DOUBLE_EQ(c.rewardedCountdown, 3);
  EXPECT_EQ(c.reward.type, "coins");
  EXPECT_DOUBLE_EQ(c.reward.amount, 2);
  EXPECT_EQ(c.seed, 7u);
  // ASSERT on the sizes, since the lines after index the list and would read past its end if it
  // were short.
  ASSERT_EQ(c.adapters.size(), 2u);  // in file order
  EXPECT_EQ(c.adapters[0].name, "A");
  EXPECT_EQ(c.adapters[0].state, AdapterState::Ready);
  EXPECT_EQ(c.adapters[1].state, AdapterState::NotReady);
  EXPECT_EQ(c.adapters[1].description, "off");
  ASSERT_EQ(c.interstitialCards.size(), 1u);
  // Six digits leave alpha at 1. In "#00ff0080" the last pair is alpha: hex 80 is 128, so 128/255,
  // about 0.502.
  EXPECT_EQ(c.interstitialCards[0].background, (engine::Color{1, 0, 0, 1}));
  EXPECT_NEAR(c.interstitialCards[0].accent.a, 128 / 255.0f, 1e-6);
  EXPECT_FALSE(c.interstitialCards[0].icon.empty());  // a default glyph
  ASSERT_EQ(c.rewardedCards.size(), 1u);
  EXPECT_EQ(c.rewardedCards[0].icon, "!");
  EXPECT_EQ(c.rewardedCards[0].textColor, (engine::Color{0, 0, 0, 1}));
  ASSERT_EQ(c.banners.size(), 1u);
  EXPECT_EQ(c.banners[0].text, "Banner");
}

struct BadField {
  const char* field;  // expected in the message, between backticks
  std::function<void(json&)> spoil;
};

// Some values are wrong only beside others or just past a limit: a latency max of 0.1 lies under
// the document's min of 0.2, and adapter state 2 follows the accepted 0 and 1.
TEST(AdConfigTest, BadDataNamesTheFileAndTheField) {
  const BadField cases[] = {
      {"applicationId", [](json& j) { j.erase("applicationId"); }},
      {"adUnits.rewarded", [](json& j) { j["adUnits"]["rewarded"] = ""; }},
      {"adUnits", [](json& j) { j["adUnits"] = "u"; }},
      {"fillRate", [](json& j) { j["fillRate"] = 1.5; }},
      {"fillRate", [](json& j) { j["fillRate"] = "high"; }},
      {"pacing", [](json& j) { j["pacing"] = 120; }},
      {"pacing.interstitialSecondsApart", [](json& j) { j["pacing"]["interstitialSecondsApart"] = -5; }},
      {"pacing.interstitialSecondsApart", [](json& j) { j["pacing"].erase("interstitialSecondsApart"); }},
      {"pacing.interstitialFreeBreaks", [](json& j) { j["pacing"]["interstitialFreeBreaks"] = 2.5; }},
      {"loadLatencySeconds.min", [](json& j) { j["loadLatencySeconds"]["min"] = -1; }},
      {"loadLatencySeconds.max", [](json& j) { j["loadLatencySeconds"]["max"] = 0.1; }},
      {"rewardedCountdownSeconds", [](json& j) { j["rewardedCountdownSeconds"] = 0; }},
      {"reward.type", [](json& j) { j["reward"].erase("type"); }},
      {"seed", [](json& j) { j["seed"] = -3; }},
      {"adapters[1].state", [](json& j) { j["adapters"][1]["state"] = 2; }},
      {"adapters[0].name", [](json& j) { j["adapters"][0]["name"] = 5; }},
      {"houseAds.interstitial", [](json& j) { j["houseAds"]["interstitial"] = json::array(); }},
      {"houseAds.rewarded[0].background",
       [](json& j) { j["houseAds"]["rewarded"][0]["background"] = "orange"; }},
      {"houseAds.rewarded[0].textColor",
       [](json& j) { j["houseAds"]["rewarded"][0]["textColor"] = "#12345"; }},
      {"houseAds.banner[0].button", [](json& j) { j["houseAds"]["banner"][0].erase("button"); }},
  };
  for (const BadField& c : cases) {
    // A fresh document per case, so that one case's damage cannot cause the next one's error.
    json doc = validDocument();
    c.spoil(doc);
    const AdConfigResult r = parseAdConfig(doc.dump(), "test/ads.json");
    EXPECT_FALSE(r.ok()) << c.field;
    // The closing backtick makes the path exact: a message about adUnits.rewarded does not pass
    // for the case adUnits.
    const std::string expected = std::string("test/ads.json: field `") + c.field + "`";
    // rfind from position 0 can match only at the start, so 0 means the message begins with the
    // expected text.
    EXPECT_EQ(r.error.rfind(expected, 0), 0u) << "got: " << r.error;
  }
}

TEST(AdConfigTest, UnreadableFilesAreErrorsNamingTheFile) {
  const AdConfigResult notJson = parseAdConfig("{ \"fillRate\": ", "test/ads.json");
  EXPECT_EQ(notJson.error.rfind("test/ads.json: not valid JSON", 0), 0u) << notJson.error;
  const AdConfigResult huge = parseAdConfig("{ \"fillRate\": 1e400 }", "test/ads.json");  // too large for any number
  EXPECT_EQ(huge.error.rfind("test/ads.json: not valid JSON", 0), 0u) << huge.error;
  const AdConfigResult missing = loadAdConfig("/nonexistent/ads.json");
  EXPECT_EQ(missing.error.rfind("/nonexistent/ads.json: cannot open", 0), 0u) << missing.error;
}

// Checks relations rather than exact values, so ids, times and adapters in the file may change
// without touching this test.
TEST(AdConfigTest, ShippedFileIsValid) {
  const AdConfigResult r = loadAdConfig();
  ASSERT_TRUE(r.ok()) << r.error;
  const AdUnitIds& units = r.config.adUnits;
  EXPECT_NE(units.banner, units.interstitial);
  EXPECT_NE(units.interstitial, units.rewarded);
  EXPECT_GT(r.config.rewardedCountdown, 0);
  EXPECT_FALSE(r.config.adapters.empty());
}

}  // namespace
}  // namespace adnet
