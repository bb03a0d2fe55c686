// The sounds as the real mixer plays them: the game runs on the SDL backend with SDL's "disk"
// audio driver, which mixes like a sound card and writes what it would play to a file. The
// test reads which clip sits on which mixer channel at what volume, and checks the written
// output itself: sound while the sound is on, silence once it is switched off.

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/backends/sdl/sdl_platform.h"
#include "engine/ui/button.h"
#include "game/feedback/SoundManager.h"
#include "game/feedback/VolumeButton.h"
#include "game/register_game.h"

namespace game {
namespace {

constexpr int kEffectChannel = 0;
constexpr int kBytesPerSecond = 44100 * 2 * 2;  // 44.1 kHz, 16-bit stereo, as the backend opens it

class MixerOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::setQuiet(true);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", outPath.c_str(), 1);
    engine::SdlOptions o;
    o.offscreen = true;
    o.audio = true;
    auto platform = engine::createSdlPlatform(o);
    ASSERT_TRUE(platform);
    eng = std::make_unique<engine::Engine>(std::move(platform), engine::EngineOptions{true, false});
    registerGameComponents(eng->world().registry());
    ASSERT_TRUE(eng->platform().audio().hasDevice()) << "the disk driver opens like a sound card";
    std::string error;
    auto tmpl = eng->world().templates().load("sound_manager", &error);
    ASSERT_TRUE(tmpl) << error;
    sounds = eng->world().spawn(*tmpl)->find<SoundManager>();
    eng->runFrame();
  }
  void TearDown() override {
    eng.reset();
    for (Mix_Chunk* c : loaded) Mix_FreeChunk(c);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_DISKAUDIOFILE");
    std::filesystem::remove(outPath);
  }

  // The decoded length of a clip, as the mixer holds it: a chunk is known by its length.
  Uint32 lengthOf(const std::string& clip) {
    Mix_Chunk* c = Mix_LoadWAV(engine::assets::soundPath(clip).c_str());
    EXPECT_NE(c, nullptr) << clip << ": " << Mix_GetError();
    if (!c) return 0;
    loaded.push_back(c);
    return c->alen;
  }
  // The channel playing a chunk of that length, or -1.
  static int channelPlaying(Uint32 length) {
    for (int c = 0; c < Mix_AllocateChannels(-1); ++c)
      if (Mix_Playing(c) && Mix_GetChunk(c) && Mix_GetChunk(c)->alen == length) return c;
    return -1;
  }
  static int volumeOf(int channel) { return Mix_Volume(channel, -1); }
  static int mixerVolume(float v) { return static_cast<int>(v * MIX_MAX_VOLUME + 0.5f); }

  // What the driver has written so far.
  std::vector<int16_t> written() {
    std::ifstream in(outPath, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
  }
  // Waits (in real time: the driver writes at the sound card's pace) until at least `samples`
  // samples have been written beyond `from`, and returns them.
  std::vector<int16_t> writtenAfter(size_t from, size_t samples) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      std::vector<int16_t> all = written();
      if (all.size() >= from + samples) return {all.begin() + static_cast<std::ptrdiff_t>(from), all.begin() + static_cast<std::ptrdiff_t>(from + samples)};
      if (std::chrono::steady_clock::now() > until) return {};
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  static int peak(const std::vector<int16_t>& s) {
    int p = 0;
    for (int16_t v : s) p = std::max(p, std::abs(static_cast<int>(v)));
    return p;
  }

  std::string outPath = (std::filesystem::temp_directory_path() /
                         ("updraft_mixer_" + std::to_string(::getpid()) + ".raw")).string();
  std::unique_ptr<engine::Engine> eng;
  SoundManager* sounds = nullptr;
  std::vector<Mix_Chunk*> loaded;
};

TEST_F(MixerOutputTest, EffectsShareChannelZeroTheMusicLoopsOnItsOwnAndMuteSilencesBoth) {
  const int music = channelPlaying(lengthOf("music"));
  ASSERT_GT(music, kEffectChannel) << "the music loops on a channel of its own";
  EXPECT_EQ(volumeOf(music), mixerVolume(0.45f));

  sounds->_PlayCollectstarMusic();
  EXPECT_EQ(channelPlaying(lengthOf("coin")), kEffectChannel);
  EXPECT_EQ(volumeOf(kEffectChannel), mixerVolume(0.85f));
  sounds->_PlayDieMusic();
  EXPECT_EQ(channelPlaying(lengthOf("die")), kEffectChannel) << "the death sound took the coin's place";
  EXPECT_EQ(channelPlaying(lengthOf("coin")), -1);
  sounds->_PlayUIButtonMusic();
  EXPECT_EQ(channelPlaying(lengthOf("click")), kEffectChannel);
  sounds->_CountDownMuisic();
  EXPECT_EQ(channelPlaying(lengthOf("tick")), kEffectChannel);
  EXPECT_EQ(channelPlaying(lengthOf("music")), music) << "the effects never touch the music";

  // What comes out: the music (and the tick) can be heard.
  const size_t before = written().size();
  const std::vector<int16_t> heard = writtenAfter(before, kBytesPerSecond / 2 / 4);  // a quarter second
  ASSERT_FALSE(heard.empty()) << "the driver wrote nothing";
  EXPECT_GT(peak(heard), 500);

  // The switch turns it all off; the music keeps its place, silent.
  engine::SceneObject* o = eng->world().createObject("Volume");
  o->add<engine::ui::Button>();
  o->add<VolumeButton>();
  eng->runFrame();
  o->find<engine::ui::Button>()->click();
  EXPECT_EQ(volumeOf(music), 0);
  EXPECT_EQ(volumeOf(kEffectChannel), 0);
  EXPECT_TRUE(Mix_Playing(music));
  sounds->_PlayCollectstarMusic();
  EXPECT_EQ(volumeOf(kEffectChannel), 0) << "a new effect is silent too";
  // The buffers mixed before the switch may still be on their way: skip a tenth of a second.
  const size_t muted = written().size() + kBytesPerSecond / 2 / 10;
  const std::vector<int16_t> silence = writtenAfter(muted, kBytesPerSecond / 2 / 4);
  ASSERT_FALSE(silence.empty()) << "the driver stopped writing";
  EXPECT_EQ(peak(silence), 0);
}

}  // namespace
}  // namespace game
