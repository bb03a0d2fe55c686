// The store page and the skin shop of "Main", laid out on a phone, a tall phone and a tablet,
// with every pop-up open: each button lies on the screen and clear of the other buttons of its
// layer, and each text (at its widest: four-digit costs, a six-digit bank) fits its box in the
// game's own font.

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/assets.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"
#include "game/ads/AdsScript.h"
#include "tests/support/test_world.h"

namespace {

constexpr const char* kStore = "Canvas/StorePage/Content/StoreContent";
constexpr const char* kSkins = "Canvas/SkinShop/Content/SkinShopContent";
// The pop-ups, each a layer of its own above the page it belongs to.
const char* const kPopups[] = {"Canvas/StorePage/Content/StoreContent/InfoPanel",
                               "Canvas/StorePage/Content/StoreContent/NotEnoughBackdrop/NotEnoughPopup",
                               "Canvas/SkinShop/Content/SkinShopContent/CongratulationBackdrop/CongratulationPanel"};

bool overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::string describe(const engine::Rect& r) {
  std::ostringstream s;
  s << "(" << r.x << ", " << r.y << ", " << r.w << " x " << r.h << ")";
  return s.str();
}

// "Main" with both shop pages and every pop-up showing at full size.
void openEverything(testing_support::TestWorld& tw) {
  game::AdsScript::_ForceNoAds(true);
  ASSERT_TRUE(tw.world().loadSceneNow("Main"));
  tw.step(2);
  for (const char* page : {"Canvas/StorePage", "Canvas/SkinShop"}) tw.world().findObject(page)->setActive(true);
  for (const char* popup : kPopups) {
    engine::SceneObject* o = tw.world().findObject(popup);
    ASSERT_NE(o, nullptr) << popup;
    for (engine::SceneObject* p = o; p; p = p->parent()) p->setActive(true);
    o->setLocalScale(1.0f);
  }
  tw.step();
  game::AdsScript::_ForceNoAds(false);
}

// The layer of an object: the pop-up it sits in, else its page.
std::string layerOf(const engine::SceneObject& o) {
  const std::string path = o.path();
  for (const char* popup : kPopups)
    if (path.rfind(popup, 0) == 0) return popup;
  return path.rfind(kStore, 0) == 0 ? kStore : kSkins;
}

// An object and everything below it.
std::vector<engine::SceneObject*> below(testing_support::TestWorld& tw, const char* root) {
  std::vector<engine::SceneObject*> out;
  std::vector<engine::SceneObject*> todo{tw.world().findObject(root)};
  while (!todo.empty()) {
    engine::SceneObject* o = todo.back();
    todo.pop_back();
    out.push_back(o);
    for (engine::SceneObject* c : o->children()) todo.push_back(c);
  }
  return out;
}

class ShopLayoutTest : public ::testing::TestWithParam<engine::Vec2> {};

TEST_P(ShopLayoutTest, EveryButtonIsOnScreenAndClearOfTheOthersOfItsLayer) {
  const engine::Vec2 screen = GetParam();
  testing_support::TestWorld tw(screen);
  openEverything(tw);
  std::map<std::string, std::vector<std::pair<std::string, engine::Rect>>> layers;
  int buttons = 0;
  for (const char* root : {kStore, kSkins}) {
    for (engine::SceneObject* o : below(tw, root)) {
      if (!o->find<engine::ui::Button>()) continue;
      ++buttons;
      const engine::Rect r = o->find<engine::ui::UiRect>()->screenRect();
      EXPECT_GE(r.x, 0) << o->path() << " " << describe(r);
      EXPECT_GE(r.y, 0) << o->path() << " " << describe(r);
      EXPECT_LE(r.x + r.w, screen.x + 0.01f) << o->path() << " " << describe(r);
      EXPECT_LE(r.y + r.h, screen.y + 0.01f) << o->path() << " " << describe(r);
      for (const auto& [other, rect] : layers[layerOf(*o)])
        EXPECT_FALSE(overlap(r, rect)) << o->path() << " " << describe(r) << " covers " << other << " "
                                       << describe(rect);
      layers[layerOf(*o)].push_back({o->path(), r});
    }
  }
  EXPECT_EQ(buttons, 3 + 1 + 2 + 6 + 1) << "upgrades, info, the pop-up's two, six skins, the pop-up's";
}

INSTANTIATE_TEST_SUITE_P(Screens, ShopLayoutTest,
                         ::testing::Values(engine::Vec2{540, 960}, engine::Vec2{768, 1024}, engine::Vec2{1080, 2400}),
                         [](const auto& info) {
                           return std::to_string(static_cast<int>(info.param.x)) + "x" +
                                  std::to_string(static_cast<int>(info.param.y));
                         });

// Lines of `text` wrapped greedily at `width` pixels, as the renderer wraps them.
std::vector<std::string> wrapped(TTF_Font* font, const std::string& text, int width, int& widestWord) {
  std::vector<std::string> lines;
  std::istringstream words(text);
  std::string word, line;
  widestWord = 0;
  while (words >> word) {
    int w = 0, h = 0;
    TTF_SizeUTF8(font, word.c_str(), &w, &h);
    widestWord = std::max(widestWord, w);
    const std::string longer = line.empty() ? word : line + " " + word;
    TTF_SizeUTF8(font, longer.c_str(), &w, &h);
    if (!line.empty() && w > width) {
      lines.push_back(line);
      line = word;
    } else {
      line = longer;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

TEST(ShopTexts, EveryTextFitsItsBoxAtItsWidest) {
  testing_support::TestWorld tw({1080, 1920});  // one pixel a reference unit
  openEverything(tw);
  // The widest figures a player can reach.
  for (const char* card : {"Boost", "Magnet", "Shield"})
    tw.world().findObject(std::string(kStore) + "/" + card + "Card/" + card + "UpgradeButton/CostText")
        ->find<engine::ui::Label>()
        ->text = "1050";
  for (const std::string& bank : {std::string(kStore) + "/Bank/StoreBankText", std::string(kSkins) + "/Bank/SkinShopBankText"})
    tw.world().findObject(bank)->find<engine::ui::Label>()->text = "999999";

  ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
  std::map<std::pair<bool, int>, TTF_Font*> fonts;
  int checked = 0;
  for (const char* root : {kStore, kSkins}) {
    for (engine::SceneObject* o : below(tw, root)) {
      auto* label = o->find<engine::ui::Label>();
      if (!label || label->text.empty()) continue;
      const int size = static_cast<int>(label->fontSize + 0.5f);
      TTF_Font*& font = fonts[{label->bold, size}];
      if (!font) {
        const std::string file = engine::assets::fontDir() + (label->bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
        font = TTF_OpenFont(file.c_str(), size);
        ASSERT_NE(font, nullptr) << file;
      }
      const engine::Rect box = o->find<engine::ui::UiRect>()->screenRect();
      int widestWord = 0;
      const auto lines = wrapped(font, label->text, static_cast<int>(box.w), widestWord);
      ++checked;
      EXPECT_LE(widestWord, box.w + 1) << o->path() << " \"" << label->text << "\" is wider than its box";
      EXPECT_LE(static_cast<int>(lines.size()) * TTF_FontLineSkip(font), box.h + 2)
          << o->path() << " \"" << label->text << "\" takes " << lines.size() << " lines";
    }
  }
  EXPECT_GT(checked, 20);
  for (auto& [key, font] : fonts) TTF_CloseFont(font);
  TTF_Quit();
}

}  // namespace
