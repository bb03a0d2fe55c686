// The sound manager, the volume switch and the sounds of play, on the headless backend, which
// records every play (clip, volume, loop, voice) and the master volume.

#include "game/feedback/SoundManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/audio.h"
#include "engine/physics/physics.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerController.h"
#include "game/core/VariableNames.h"
#include "game/feedback/ShowSound.h"
#include "game/feedback/VolumeButton.h"
#include "tests/support/test_world.h"

namespace game {
namespace {

using engine::RecordingAudio;

// Spawns the sound_manager template into a test world, drives it by direct calls, button clicks,
// saved preferences or hand-made contacts, and compares the result with what the recording backend
// logged. SetUp only loads the template; each test spawns it when ready, so preferences can be
// written before the manager reads them. The log grows over a whole test, so checks either filter
// it by clip or clear it before the step they measure. The saved volume key links manager and
// switch: the manager applies it when spawned, and a click on the switch changes both it and the
// master volume.
class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    managerTemplate = tw.world().templates().load("sound_manager", &error);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so spawnManager can
    // dereference the template without a check of its own.
    ASSERT_TRUE(managerTemplate) << error;
  }
  // Only the relaunch test writes this file. For the others the path does not exist, and remove
  // then returns false instead of throwing.
  void TearDown() override { std::filesystem::remove(prefsPath); }

  RecordingAudio& audio() { return tw.platform().recordingAudio(); }
  engine::SceneObject* spawnManager() { return tw.world().spawn(*managerTemplate); }
  // Plays of `clip` recorded so far.
  std::vector<RecordingAudio::Play> playsOf(const std::string& clip) {
    // The records are copied, so a result stays usable after later plays or clearPlays change the
    // log.
    std::vector<RecordingAudio::Play> out;
    for (const auto& p : audio().plays())
      if (p.clip == clip) out.push_back(p);
    return out;
  }
  // The switch: a Button with its two faces as children.
  VolumeButton* makeSwitch(engine::SceneObject*& on, engine::SceneObject*& off) {
    engine::SceneObject* o = tw.world().createObject("Volume");
    o->add<engine::ui::Button>();
    on = tw.world().createObject("On", o);
    off = tw.world().createObject("Off", o);
    auto* v = o->add<VolumeButton>();
    // The faces are wired after the component is added, so a caller has to step the world before
    // it judges which face is shown.
    v->m_on = on;
    v->m_off = off;
    return v;
  }
  // Parses the file anew on each call, so it sees what was really written and not a value held in
  // memory. A missing or malformed file makes parse throw, which fails the test.
  nlohmann::json onDisk() {
    std::ifstream in(prefsPath);
    return nlohmann::json::parse(in);
  }

  testing_support::TestWorld tw;
  std::shared_ptr<const engine::Template> managerTemplate;
  // The process id keeps test processes that run side by side from reading or deleting each
  // other's file.
  std::string prefsPath = (std::filesystem::temp_directory_path() /
                           ("updraft_sound_test_" + std::to_string(::getpid()) + ".json")).string();
};

TEST_F(SoundTest, FirstStartSavesSoundOnAndStartsTheMusicLoop) {
  EXPECT_FALSE(tw.prefs().has(VariableNames::m_volumekey));
  engine::SceneObject* manager = spawnManager();
  // No step has run yet, so the instance, the saved key, the volume and the music must all be in
  // place as soon as spawn returns.
  EXPECT_EQ(SoundManager::Instance.get(), manager->find<SoundManager>());
  EXPECT_EQ(tw.prefs().read(VariableNames::m_volumekey), 1);
  EXPECT_FLOAT_EQ(audio().listenerVolume(), 1);
  const auto music = playsOf("music");
  // Fatal, because the lines below index the first element.
  ASSERT_EQ(music.size(), 1u);
  EXPECT_TRUE(music[0].loop);
  EXPECT_FLOAT_EQ(music[0].volume, 0.45f);
  EXPECT_TRUE(audio().isPlaying(music[0].voice));
}

TEST_F(SoundTest, EachEffectPlaysItsClipOnTheOneEffectSource) {
  SoundManager* sounds = spawnManager()->find<SoundManager>();
  struct Case {
    const char* clip;
    std::function<void()> play;
  };
  const Case cases[] = {{"coin", [&] { sounds->_PlayCollectstarMusic(); }},
                        {"die", [&] { sounds->_PlayDieMusic(); }},
                        {"click", [&] { sounds->_PlayUIButtonMusic(); }},
                        {"tick", [&] { sounds->_CountDownMuisic(); }}};
  for (const Case& c : cases) {
    // Drops the music's play from the spawn and the previous effect, so exactly one entry must be
    // left after the call.
    audio().clearPlays();
    c.play();
    ASSERT_EQ(audio().plays().size(), 1u) << c.clip;
    const auto& p = audio().plays()[0];
    EXPECT_EQ(p.clip, c.clip);
    EXPECT_FALSE(p.loop) << c.clip << " is an effect";
    EXPECT_FLOAT_EQ(p.volume, 0.85f) << "the effect source's volume";
    EXPECT_EQ(sounds->m_onceshotlistener->clip.name, c.clip);
  }
  EXPECT_TRUE(playsOf("tap").empty()) << "the character plays its own tap";
}

TEST_F(SoundTest, ASecondEffectCutsTheFirstAndTheMusicGoesOn) {
  SoundManager* sounds = spawnManager()->find<SoundManager>();
  const int music = playsOf("music")[0].voice;
  sounds->_PlayCollectstarMusic();
  // back() is the newest play only until the next one starts, so each voice number is noted right
  // after its call.
  const int coin = audio().plays().back().voice;
  EXPECT_TRUE(audio().isPlaying(coin));
  sounds->_PlayDieMusic();
  const int die = audio().plays().back().voice;
  // Both effects go through one source, so starting the second ends the first voice. The music has
  // a voice of its own and is untouched.
  EXPECT_FALSE(audio().isPlaying(coin));
  EXPECT_TRUE(audio().isPlaying(die));
  EXPECT_TRUE(audio().isPlaying(music));
}

TEST_F(SoundTest, MutingSilencesEverythingAndIsRememberedAcrossARelaunch) {
  // One launch of the game on the saved progress at prefsPath: a sound manager and the switch,
  // which has shown its face by its first frame. Each launch is a fresh engine.
  struct Launch {
    testing_support::TestWorld world;
    VolumeButton* volume = nullptr;
    int music = 0;
    RecordingAudio& audio() { return world.platform().recordingAudio(); }
    // Each check wants one face active and the other inactive, so showing both or neither fails
    // showsOn as well as showsOff.
    bool showsOn() const { return volume->m_on->isActive() && !volume->m_off->isActive(); }
    bool showsOff() const { return volume->m_off->isActive() && !volume->m_on->isActive(); }
  };
  auto launch = [this](Launch& l) {
    // The file-backed preferences must be in place before the spawn, because the manager reads the
    // volume key while it is being spawned.
    l.world.engine().setPrefs(std::make_unique<engine::FilePrefs>(prefsPath));
    l.world.world().spawn(*l.world.world().templates().load("sound_manager"));
    engine::SceneObject* o = l.world.world().createObject("Volume");
    o->add<engine::ui::Button>();
    l.volume = o->add<VolumeButton>();
    l.volume->m_on = l.world.world().createObject("On", o);
    l.volume->m_off = l.world.world().createObject("Off", o);
    l.world.step();
    for (const auto& p : l.audio().plays())
      if (p.clip == "music") l.music = p.voice;
  };
  {
    // The scope destroys this launch before the next one is built, so the muted state can only
    // reach the second launch through the file.
    Launch first;
    launch(first);
    EXPECT_TRUE(first.showsOn());
    EXPECT_FLOAT_EQ(first.audio().listenerVolume(), 1);
    // Clicking the Button, and not calling the switch's method, also proves that VolumeButton has
    // hooked itself up to the click.
    first.volume->object().find<engine::ui::Button>()->click();
    EXPECT_EQ(onDisk().at(VariableNames::m_volumekey), 0) << "on disk at once";
    EXPECT_FLOAT_EQ(first.audio().listenerVolume(), 0);
    // The world's master volume and the value that reached the backend are checked separately,
    // since both have to follow the switch.
    EXPECT_FLOAT_EQ(first.world.world().audio().masterVolume(), 0);
    EXPECT_TRUE(first.showsOff());
    EXPECT_TRUE(first.audio().isPlaying(first.music)) << "the music runs on, silent";
  }
  {
    Launch next;
    launch(next);
    EXPECT_FLOAT_EQ(next.audio().listenerVolume(), 0) << "still muted";
    EXPECT_TRUE(next.showsOff());
    next.volume->object().find<engine::ui::Button>()->click();
    EXPECT_FLOAT_EQ(next.audio().listenerVolume(), 1);
    EXPECT_TRUE(next.showsOn());
  }
  // The key was 0 after the first launch's click, and the second launch's click turned it back to
  // 1.
  EXPECT_EQ(onDisk().at(VariableNames::m_volumekey), 1);
}

TEST_F(SoundTest, AVolumeKeyOtherThanZeroOrOneLeavesSoundAndSwitchAlone) {
  tw.prefs().write(VariableNames::m_volumekey, 2);
  // 0.3 is neither the muted volume 0 nor the full volume 1, so it would show if the manager or
  // the switch applied either of them.
  tw.world().audio().setMasterVolume(0.3f);
  spawnManager();
  EXPECT_FLOAT_EQ(audio().listenerVolume(), 0.3f);
  engine::SceneObject *on = nullptr, *off = nullptr;
  VolumeButton* volume = makeSwitch(on, off);
  off->setActive(false);  // as the scene sets them up: both faces as they are
  tw.step();
  EXPECT_TRUE(on->isActive());
  EXPECT_FALSE(off->isActive());
  // With the key at 2 there is no state to toggle from: the press must leave the key, the volume
  // and both faces as they were.
  volume->_OnPressVolumeButto();
  EXPECT_EQ(tw.prefs().read(VariableNames::m_volumekey), 2);
  EXPECT_FLOAT_EQ(audio().listenerVolume(), 0.3f);
  EXPECT_TRUE(on->isActive());
  EXPECT_FALSE(off->isActive());
}

TEST_F(SoundTest, AReloadedScenesCopyAppliesTheKeyAndRemovesItselfWithoutStartingItsMusic) {
  engine::SceneObject* first = spawnManager();
  tw.step();
  tw.prefs().write(VariableNames::m_volumekey, 0);  // changed meanwhile
  // The Ref turns false once its object is destroyed, so it can still be tested after the copy has
  // gone, when a raw pointer would dangle.
  engine::Ref<engine::SceneObject> copy(spawnManager());
  EXPECT_FLOAT_EQ(audio().listenerVolume(), 0) << "the copy applies the saved key";
  tw.step();
  EXPECT_FALSE(copy) << "gone by the end of its frame";
  EXPECT_EQ(SoundManager::Instance.get(), first->find<SoundManager>());
  // The log has not been cleared since the first spawn, so a count of 1 is the first manager's own
  // start and the copy added none.
  EXPECT_EQ(playsOf("music").size(), 1u) << "the music neither restarts nor doubles";

  ASSERT_TRUE(tw.world().loadSceneNow("Demo"));
  EXPECT_EQ(SoundManager::Instance.get(), first->find<SoundManager>()) << "it outlives scene loads";
  EXPECT_TRUE(audio().isPlaying(playsOf("music")[0].voice));
}

TEST_F(SoundTest, ShowSoundPlaysWhenShownOrAtAMagnetStart) {
  spawnManager();
  engine::SceneObject* flame = tw.world().createObject("Flame");
  // Hidden before ShowSound is added, so that the first showing comes after the clip is set and
  // not while the component is still being filled in.
  flame->setActive(false);
  flame->add<ShowSound>()->m_clip = {"powerup"};
  engine::SceneObject* player = tw.world().createObject("Player");
  player->setActive(false);
  auto* magnet = player->add<ShowSound>();
  magnet->m_clip = {"powerup"};
  // Must be set before the object is shown; otherwise the listener would act like the flame and
  // play at once.
  magnet->m_onmagnetstart = true;
  player->setActive(true);
  EXPECT_TRUE(playsOf("powerup").empty()) << "a magnet listener plays nothing when shown";

  flame->setActive(true);
  EXPECT_EQ(playsOf("powerup").size(), 1u);
  flame->setActive(false);
  flame->setActive(true);
  EXPECT_EQ(playsOf("powerup").size(), 2u) << "each showing";
  // The flame is still shown here, so a rise from 2 to 3 means that only the magnet listener
  // answered the notification.
  GameManager::_NotyfyOnMagnetCoinStarts();
  EXPECT_EQ(playsOf("powerup").size(), 3u);
  player->setActive(false);
  GameManager::_NotyfyOnMagnetCoinStarts();
  EXPECT_EQ(playsOf("powerup").size(), 3u) << "not while hidden";
  EXPECT_FALSE(playsOf("powerup").back().loop);
}

// The character's own sounds: its tap, and through the sound manager the coin, the power-ups
// and death, with the real player template.
TEST_F(SoundTest, PlaySoundsOfTheCharacter) {
  spawnManager();
  auto* hub = tw.world().createObject("GameManager")->add<GameManager>();
  hub->m_players = {{"player_0", tw.world().templates().load("player_0")}};
  tw.prefs().write(VariableNames::m_shieldpoweruptime, 4);
  tw.prefs().write(VariableNames::m_boostpoweruptime, 4);
  tw.prefs().write(VariableNames::m_coinpoweruptime, 4);
  hub->_GenratePlayer({0, 0, 0});
  PlayerController* player = PlayerController::Instance.get();
  ASSERT_NE(player, nullptr);
  // Control is switched on by hand, so the tap below is accepted without waiting for the run to
  // grant it.
  player->m_inputenable = true;
  tw.step(2);
  audio().clearPlays();

  auto pickup = [this](const std::string& tag) -> engine::Collider& {
    engine::SceneObject* o = tw.world().createObject(tag);
    o->setTag(tag);
    // Far from the character, which is generated at the origin, so the pickup is met through the
    // direct onTrigger call and not through physics as well.
    o->setPosition({40, 40, 0});
    auto* c = o->add<engine::BoxCollider>();
    c->setTrigger(true);
    return *c;
  };
  std::vector<std::string> heard;
  // An empty log gives an empty string, so a missing sound shows up as a mismatch instead of
  // calling back() on an empty vector.
  auto last = [this] { return audio().plays().empty() ? std::string() : audio().plays().back().clip; };

  tw.tap({400, 500});
  tw.step();
  heard.push_back(last());
  player->onTrigger(pickup("coin"));
  heard.push_back(last());
  player->onTrigger(pickup("shield"));
  heard.push_back(last());
  player->onTrigger(pickup("magnet"));
  heard.push_back(last());
  EXPECT_EQ(heard, (std::vector<std::string>{"tap", "coin", "powerup", "powerup"}));

  // Boost and death with a fresh character: the shield's trigger collider would let it pass.
  tw.world().destroy(&player->object());
  // Lets the destruction finish before the next character is generated and Instance is read again.
  // The old pointer must not be used after this.
  tw.step();
  hub->_GenratePlayer({0, 0, 0});
  player = PlayerController::Instance.get();
  player->m_inputenable = true;
  tw.step(2);
  player->onTrigger(pickup("boost"));
  EXPECT_EQ(last(), "powerup");
  tw.world().destroy(&player->object());
  tw.step();
  hub->_GenratePlayer({0, 0, 0});
  player = PlayerController::Instance.get();
  player->m_inputenable = true;
  tw.step(2);
  engine::SceneObject* spike = tw.world().createObject("Spike");
  spike->setTag("enemy");
  auto* solid = spike->add<engine::BoxCollider>();
  // The contact is filled in by hand and passed straight to onCollision, so no physics step has to
  // bring the two together.
  engine::Contact contact;
  contact.object = spike;
  contact.collider = solid;
  contact.ownCollider = player->find<engine::Collider>();
  player->onCollision(contact);
  EXPECT_EQ(last(), "die");

  // A fall onto the bottom edge is a death too, with the same sound.
  tw.world().destroy(&player->object());
  tw.step();
  hub->_GenratePlayer({0, 0, 0});
  player = PlayerController::Instance.get();
  player->m_inputenable = true;
  tw.step(2);
  // The last clip is already "die" from the spike. Without clearing the log, the final check would
  // pass even if the fall made no sound.
  audio().clearPlays();
  engine::SceneObject* bottom = tw.world().createObject("Bottom");
  bottom->setTag("bottom");
  contact.object = bottom;
  contact.collider = bottom->add<engine::BoxCollider>();
  contact.ownCollider = player->find<engine::Collider>();
  player->onCollision(contact);
  EXPECT_FALSE(player->object().isActive());
  EXPECT_EQ(last(), "die");
}

}  // namespace
}  // namespace game
