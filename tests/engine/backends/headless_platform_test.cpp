/*
 * Checks the platform that runs the game without a window or a sound device. Time, input and
 * screen size come from the test, through calls such as advance, pushEvent and setScreenSize,
 * while the last frame and the sounds played are kept for reading back. Each test makes its own
 * platform or audio object, so no clock, queue or voice carries over. The log's quiet mode and
 * capture belong to the process instead, and the test that turns them on turns them off again.
 */
#include "engine/backends/headless/headless_platform.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace engine {
namespace {

TEST(HeadlessPlatform, ClockMovesOnlyWhenToldTo) {
  HeadlessPlatform p;
  EXPECT_EQ(p.realTime(), 0);
  p.sleepFor(1.0 / 30);
  p.advance(0.5);
  p.sleepFor(-1);  // a late frame asks for a negative sleep: time never runs backwards
  EXPECT_DOUBLE_EQ(p.realTime(), 1.0 / 30 + 0.5);
  // Reading the clock must not move it.
  EXPECT_DOUBLE_EQ(p.realTime(), p.realTime());
}

TEST(HeadlessPlatform, ReportsItsVirtualScreenAndKeepsTheLastFrame) {
  HeadlessPlatform p;
  EXPECT_EQ(p.screenSize(), Vec2(540, 960));
  p.setScreenSize({1080, 1920});
  EXPECT_EQ(p.screenSize(), Vec2(1080, 1920));
  EXPECT_FALSE(p.drawsFrames());

  DrawList list;
  ImageDraw coin;
  coin.sprite = "coin";
  list.commands.push_back(coin);
  p.render(list);
  list.clear();
  TextDraw score;
  score.text = "Score";
  list.commands.push_back(score);
  p.render(list);
  EXPECT_EQ(p.renderCount(), 2);
  // Two renders were counted, yet one command is kept: the second list replaced the coin instead
  // of joining it.
  ASSERT_EQ(p.lastDrawList().commands.size(), 1u);
  EXPECT_EQ(std::get<TextDraw>(p.lastDrawList().commands[0]).text, "Score");
}

TEST(HeadlessPlatform, EventsComeOnlyFromTheQueue) {
  HeadlessPlatform p;
  InputEvent e;
  EXPECT_FALSE(p.pollEvent(e));
  InputEvent quit;
  quit.kind = InputEvent::Kind::Quit;
  p.pushEvent(quit);
  ASSERT_TRUE(p.pollEvent(e));
  EXPECT_EQ(e.kind, InputEvent::Kind::Quit);
  EXPECT_FALSE(p.pollEvent(e));
}

TEST(HeadlessPlatform, ScreenshotIsRefusedWithALogLine) {
  HeadlessPlatform p;
  log::setQuiet(true);
  log::startCapture();
  EXPECT_FALSE(p.saveScreenshot("/tmp/never.png"));
  EXPECT_EQ(log::captured().size(), 1u);
  log::stopCapture();
  log::setQuiet(false);
}

TEST(HeadlessAudio, RecordsPlaysAndTheListenerVolume) {
  HeadlessPlatform p;
  RecordingAudio& audio = p.recordingAudio();
  EXPECT_FALSE(p.audio().hasDevice());
  int music = p.audio().play("music", 0.6f, true);
  int jump = p.audio().play("jump", 1, false);
  p.audio().setListenerVolume(0.25f);
  ASSERT_EQ(audio.plays().size(), 2u);
  EXPECT_EQ(audio.plays()[0].clip, "music");
  EXPECT_FLOAT_EQ(audio.plays()[0].volume, 0.6f);
  EXPECT_TRUE(audio.plays()[0].loop);
  EXPECT_EQ(audio.plays()[1].clip, "jump");
  EXPECT_FALSE(audio.plays()[1].loop);
  EXPECT_FLOAT_EQ(audio.listenerVolume(), 0.25f);
  EXPECT_GT(music, 0);
  EXPECT_GT(jump, 0);
  // The two ids must differ, as a voice is later stopped or changed by its id.
  EXPECT_NE(music, jump);
}

TEST(HeadlessAudio, ANewEffectCutsTheLastButNotTheMusic) {
  RecordingAudio audio;
  int music = audio.play("music", 1, true);
  int coin = audio.play("coin", 1, false);
  EXPECT_TRUE(audio.isPlaying(coin));
  int die = audio.play("die", 1, false);
  EXPECT_FALSE(audio.isPlaying(coin));
  EXPECT_TRUE(audio.isPlaying(die));
  EXPECT_TRUE(audio.isPlaying(music));

  audio.setVoiceVolume(music, 0.3f);
  EXPECT_FLOAT_EQ(audio.voiceVolume(music), 0.3f);
  audio.stop(music);
  EXPECT_FALSE(audio.isPlaying(music));
  // A stopped voice reports volume 0, not the 0.3 it was last given.
  EXPECT_EQ(audio.voiceVolume(music), 0);
  audio.stop(12345);  // unknown voices are ignored
  EXPECT_TRUE(audio.isPlaying(die));
}

}  // namespace
}  // namespace engine
