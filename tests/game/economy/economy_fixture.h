#pragma once
// Shared set-up of the shop tests: the real engine headless with a saved-progress store that
// remembers what each save wrote to disk, a scripted advert network, and small builders for
// the store page and the skin shop (objects made in the test, no scene file).

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adnet/scripted_network.h"
#include "engine/core/log.h"
#include "engine/save/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/ads/AdsScript.h"
#include "game/core/GameManager.h"
#include "game/core/VariableNames.h"
#include "tests/support/test_world.h"

namespace economy_test {

// Keeps its values in memory and a copy of what each save would have put on disk.
class SnapshotPrefs final : public engine::Prefs {
 public:
  std::vector<Values> saves;

 private:
  bool store(const Values& values) override {
    saves.push_back(values);
    return true;
  }
};

// Records a label's text in every frame's late step, that is as each frame is drawn, and how
// many saves had reached the disk by then.
class LabelProbe : public engine::Script {
 public:
  engine::Ref<engine::ui::Label> label;
  const SnapshotPrefs* prefs = nullptr;
  std::vector<std::string> seen;
  std::vector<size_t> savesSeen;
  void onLateFrame() override {
    seen.push_back(label ? label->text : "<gone>");
    savesSeen.push_back(prefs ? prefs->saves.size() : 0);
  }
  // The frames from the first one showing `from`, as drawn.
  std::vector<std::string> from(const std::string& first) const {
    for (size_t i = 0; i < seen.size(); ++i)
      if (seen[i] == first) return {seen.begin() + static_cast<std::ptrdiff_t>(i), seen.end()};
    return {};
  }
};

class EconomyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto p = std::make_unique<SnapshotPrefs>();
    prefs = p.get();
    tw.engine().setPrefs(std::move(p));
    adnet::setNetwork(net);
    engine::log::startCapture();
  }
  void TearDown() override { engine::log::stopCapture(); }

  engine::Prefs& saved() { return tw.prefs(); }
  int read(const std::string& key) { return tw.prefs().read(key); }
  void write(const std::string& key, int value) { tw.prefs().write(key, value); }
  int bank() { return read(game::VariableNames::m_higestcoins); }

  // Runs `fn` inside the next frame, where the UI runs button clicks (after the input), and
  // steps that frame.
  void duringNextFrame(std::function<void()> fn) {
    auto id = std::make_shared<engine::Engine::HookId>(0);
    *id = tw.engine().addHook(engine::FrameStage::AfterInput, [fn, id](engine::Engine& e) {
      const std::function<void()> once = fn;  // removing the hook frees this closure
      e.removeHook(*id);
      once();
    });
    tw.step();
  }
  void click(engine::ui::Button& b) {
    engine::Ref<engine::ui::Button> ref(&b);
    duringNextFrame([ref] {
      if (ref) ref->click();
    });
  }

  engine::ui::Label* makeLabel(const std::string& name, engine::SceneObject* parent = nullptr) {
    return tw.world().createObject(name, parent)->add<engine::ui::Label>();
  }
  engine::ui::Image* makeImage(const std::string& name, engine::SceneObject* parent = nullptr) {
    return tw.world().createObject(name, parent)->add<engine::ui::Image>();
  }
  LabelProbe* probe(engine::ui::Label* label) {
    auto* p = tw.world().createObject("Probe")->add<LabelProbe>();
    p->label = label;
    p->prefs = prefs;
    return p;
  }

  // An advert service whose rewarded video is loaded and ready to show.
  game::AdsScript* readyAdverts() {
    auto* ads = tw.world().createObject("Ads")->add<game::AdsScript>();
    tw.step();
    EXPECT_TRUE(net->completeLoad(net->latest(adnet::AdFormat::Rewarded)));
    return ads;
  }
  // Plays the shown rewarded video to its close, watched to the end or not, and lets the
  // advert service hand the result over in the next frame.
  void finishVideo(bool toTheEnd) {
    const adnet::AdId ad = net->latest(adnet::AdFormat::Rewarded);
    ASSERT_TRUE(net->isShowing(ad));
    ASSERT_TRUE(net->open(ad, adnet::ScriptedNetwork::Delivery::OnOtherThread));
    if (toTheEnd) {
      ASSERT_TRUE(net->earnReward(ad, {"coins", 1}, adnet::ScriptedNetwork::Delivery::OnOtherThread));
    }
    ASSERT_TRUE(net->close(ad, adnet::ScriptedNetwork::Delivery::OnOtherThread));
    tw.step();
  }

  // Counts e_updatrescore raises while the test runs.
  void countScoreUpdates() {
    game::GameManager::e_updatrescore.subscribe(this, [this] { ++scoreUpdates; });
  }

  static bool logged(const std::string& line) { return engine::log::contains(line); }
  // The numbers from `first` down (or up) to `last`, as label texts.
  static std::vector<std::string> countFrom(int first, int last) {
    std::vector<std::string> out;
    const int step = first <= last ? 1 : -1;
    for (int i = first;; i += step) {
      out.push_back(std::to_string(i));
      if (i == last) break;
    }
    return out;
  }

  testing_support::TestWorld tw;
  SnapshotPrefs* prefs = nullptr;
  std::shared_ptr<adnet::ScriptedNetwork> net = std::make_shared<adnet::ScriptedNetwork>();
  int scoreUpdates = 0;
};

}  // namespace economy_test
