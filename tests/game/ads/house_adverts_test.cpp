// The house adverts speak of this game: a count of characters or skins they name is the number
// of skins the skin shop has.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "adnet/ad_config.h"
#include "game/economy/SpriteContainer.h"
#include "tests/support/test_world.h"

namespace {

// The cast to unsigned char is needed because std::tolower is undefined for a negative char, which
// a byte outside ASCII can be.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Every number a text puts before "characters" or "skins", in words or in digits.
std::vector<int> countsOfSkins(const std::string& text) {
  // Number words stop at twelve; a larger one written out is not found below and adds no count.
  static const std::map<std::string, int> words = {
      {"one", 1}, {"two", 2},   {"three", 3}, {"four", 4},   {"five", 5},    {"six", 6},
      {"seven", 7}, {"eight", 8}, {"nine", 9},  {"ten", 10}, {"eleven", 11}, {"twelve", 12}};
  std::vector<std::string> tokens;
  std::string token;
  // The added space closes the last word, which would otherwise never be pushed. "all 6 skins; one
  // bump" gives all, 6, skins, one, bump.
  for (char c : lower(text) + " ") {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      token += c;
    } else if (!token.empty()) {
      tokens.push_back(token);
      token.clear();
    }
  }
  std::vector<int> counts;
  // Written as i + 1 < size so that an empty list ends at once; size() - 1 would wrap round at
  // zero.
  for (size_t i = 0; i + 1 < tokens.size(); ++i) {
    const std::string& next = tokens[i + 1];
    if (next != "characters" && next != "skins") continue;
    // Only the token right before the noun counts: "6 skins" gives 6, while "6 new skins" gives
    // nothing, since "new" is neither a number word nor starts with a digit.
    if (auto w = words.find(tokens[i]); w != words.end()) counts.push_back(w->second);
    else if (std::isdigit(static_cast<unsigned char>(tokens[i][0]))) counts.push_back(std::stoi(tokens[i]));
  }
  return counts;
}

TEST(HouseAdvertsTest, TheCountOfCharactersTheyNameIsTheSkinShops) {
  // The reader is tried on known texts first, because a reader that found nothing would let every
  // advert pass.
  EXPECT_EQ(countsOfSkins("Twelve characters, each"), std::vector<int>{12});
  EXPECT_EQ(countsOfSkins("all 6 skins; one bump"), std::vector<int>{6});

  testing_support::TestWorld tw;
  ASSERT_TRUE(tw.world().loadSceneNow("Main"));
  ASSERT_TRUE(game::SpriteContainer::Instance);
  const int skins = static_cast<int>(game::SpriteContainer::Instance->m_listofskins.size());
  ASSERT_GT(skins, 0);

  const adnet::AdConfigResult ads = adnet::loadAdConfig();
  ASSERT_TRUE(ads.ok()) << ads.error;
  std::vector<std::string> texts;
  for (const auto* cards : {&ads.config.interstitialCards, &ads.config.rewardedCards})
    for (const adnet::HouseAdCard& card : *cards) {
      texts.push_back(card.title);
      texts.push_back(card.body);
      texts.push_back(card.button);
    }
  for (const adnet::HouseBanner& banner : ads.config.banners) {
    texts.push_back(banner.text);
    texts.push_back(banner.button);
  }
  // A text that names no count gives an empty list and so checks nothing.
  for (const std::string& text : texts)
    for (int count : countsOfSkins(text)) EXPECT_EQ(count, skins) << '"' << text << '"';
}

}  // namespace
