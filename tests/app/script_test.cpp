// The command line and scripted input.
#include <gtest/gtest.h>

#include <cstdio>

#include "app/options.h"
#include "app/script.h"

namespace {

// The words go in as one list, so an option that took too few or too many of them would upset the
// ones after it. The later calls with `--headless` alone show the defaults: verbose is off and
// digestEvery is 0, which means no digests were asked for.
TEST(OptionsTest, ParsesTheCommandLineAndRejectsBadValues) {
  std::string err;
  auto o = app::parseOptions({"--headless", "--frames", "300", "--seed", "7", "--scene", "Levels", "--stats",
                              "--dev-keys", "--no-ads", "--autoplay", "--verbose", "--prefs", "/tmp/p.json", "--digests", "1000"},
                             err);
  ASSERT_TRUE(o) << err;
  EXPECT_TRUE(o->headless && o->stats && o->devKeys && o->noAds && o->autoplay && o->verbose);
  EXPECT_FALSE(app::parseOptions({"--headless"}, err)->verbose);
  EXPECT_EQ(o->frames, 300u);
  EXPECT_EQ(*o->seed, 7u);
  EXPECT_EQ(o->scene, "Levels");
  EXPECT_EQ(o->prefsPath, "/tmp/p.json");
  EXPECT_EQ(o->digestEvery, 1000u);
  EXPECT_EQ(app::parseOptions({"--headless"}, err)->digestEvery, 0u);

  // Every seed from 0 to the largest 32-bit one, and none past it.
  for (const char* seed : {"0", "4294967295"}) {
    auto s = app::parseOptions({"--seed", seed}, err);
    ASSERT_TRUE(s) << seed << ": " << err;
    // unsigned long is 64 bits wide on 64-bit Linux, so 4294967295 is compared without wrapping.
    EXPECT_EQ(*s->seed, std::stoul(seed));
  }
  // 4294967296 is 2^32, one past the largest seed accepted above. The others are a word where a
  // number belongs, an option whose value is missing, an unknown option and a negative seed.
  for (auto bad : std::vector<std::vector<std::string>>{
           {"--frames", "ten"}, {"--frames"}, {"--fly"}, {"--seed", "-1"}, {"--seed", "4294967296"},
           {"--digests", "often"}}) {
    EXPECT_FALSE(app::parseOptions(bad, err));
    EXPECT_FALSE(err.empty());
  }
}

TEST(OptionsTest, AValueMayLookOdd) {
  // Only an option is refused as a value: a path that starts with a dash, a lone dash, a
  // scene named like a number.
  std::string err;
  // A scene may be called -1 although a seed may not be: what counts as a good value depends on
  // the option that takes it. Zero frames is a valid count too.
  auto o = app::parseOptions({"--prefs", "-p.json", "--screenshot", "-", "--scene", "-1", "--frames", "0"}, err);
  ASSERT_TRUE(o) << err;
  EXPECT_EQ(o->prefsPath, "-p.json");
  EXPECT_EQ(o->screenshotPath, "-");
  EXPECT_EQ(o->scene, "-1");
  EXPECT_EQ(o->frames, 0u);
  EXPECT_FALSE(o->help || o->version);
}

// The actions come out sorted by time, not in file order: the lines at 2.5, 1, 3 and 4 seconds
// become 1, 2.5, 3 and 4. The comment line, the blank line and the comment after the tap add no
// action, so four remain.
TEST(ScriptTest, ParsesActionsInTimeOrder) {
  std::string err;
  auto s = app::parseScript("# warm-up\n2.5 press Play\n1 tap 400 500  # right half\n\n3 key Space\n4 quit\n",
                            "run.txt", err);
  ASSERT_TRUE(s) << err;
  ASSERT_EQ(s->size(), 4u);
  EXPECT_EQ((*s)[0].kind, app::ScriptAction::Kind::Tap);
  EXPECT_FLOAT_EQ((*s)[0].position.x, 400);
  EXPECT_EQ((*s)[1].name, "Play");
  EXPECT_EQ((*s)[1].line, 2);
  EXPECT_EQ((*s)[3].kind, app::ScriptAction::Kind::Quit);
}

TEST(ScriptTest, BadLinesNameFileAndLine) {
  struct Case {
    const char* text;
    // A piece of the message is enough, as it is looked up with find; several cases therefore give
    // just its beginning.
    const char* expected;
  };
  const Case cases[] = {
      {"1 tap 4\n", "s.txt:1: tap needs X Y"},
      {"\n1 jump\n", "s.txt:2: unknown action \"jump\""},
      {"soon tap 1 2\n", "s.txt:1: bad time"},
      {"1 press\n", "s.txt:1: press needs a NAME"},
      {"1 quit now\n", "s.txt:1: unexpected \"now\""},
      // Times that would never come due, come before everything, or keep the game for ever.
      {"1 tap 1 1\nnan quit\n", "s.txt:2: bad time \"nan\""},
      {"-nan quit\n", "s.txt:1: bad time"},
      {"inf quit\n", "s.txt:1: bad time \"inf\""},
      {"infinity quit\n", "s.txt:1: bad time"},
      {"1e300 quit\n", "s.txt:1: bad time \"1e300\""},
      {"1000001 quit\n", "s.txt:1: bad time"},
      {"-1 quit\n", "s.txt:1: bad time"},
      {"1 tap nan 3\n", "s.txt:1: tap needs X Y"},
      {"1 tap 3 1e300\n", "s.txt:1: tap needs X Y"},
      // A key no keyboard gives would do nothing at all.
      {"1 key Esc\n", "s.txt:1: unknown key \"Esc\": keys are A to Z, 0 to 9, Left"},
      {"1 key AB\n", "s.txt:1: unknown key \"AB\""},
      {"1 key +\n", "s.txt:1: unknown key \"+\""},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_FALSE(app::parseScript(c.text, "s.txt", err));
    EXPECT_NE(err.find(c.expected), std::string::npos) << err;
  }
}

// A word of any length in a bad line makes a message of a line: the word is cut.
TEST(ScriptTest, AHugeWordInABadLineIsQuotedShortly) {
  // 10 << 20 is 10,485,760, the byte count the message has to quote.
  const std::string huge(10 << 20, 'w');
  // The long word stands in turn as the time, the action, the key name and an extra word at the
  // end, so the cut must work in each of these messages.
  for (const std::string& text : {huge + " quit\n", "1 " + huge + "\n", "1 key " + huge + "\n", "1 quit " + huge + "\n"}) {
    std::string err;
    EXPECT_FALSE(app::parseScript(text, "s.txt", err));
    EXPECT_NE(err.find("wwww... (10485760 bytes)\""), std::string::npos) << err.substr(0, 200);
    EXPECT_LT(err.size(), 300u) << err.substr(0, 200);
  }
}

TEST(ScriptTest, TheLongestTimeAllowedIsStillAcceptedInOrder) {
  std::string err;
  // 1,000,000 seconds is the limit itself and passes, while 1,000,001 is refused above. The quit
  // is written first but sorts behind the key at 0.25.
  auto s = app::parseScript("1000000 quit\n0.25 key A\n", "s.txt", err);
  ASSERT_TRUE(s) << err;
  EXPECT_EQ((*s)[0].kind, app::ScriptAction::Kind::Key);
  EXPECT_DOUBLE_EQ((*s)[1].time, app::kLongestScript);
}

TEST(ScriptTest, KeysAreNamedAsTheKeyboardGivesThemInAnyCase) {
  std::string err;
  auto s = app::parseScript("1 key escape\n2 key DELETE\n3 key z\n4 key 7\n5 key Left\n6 key backspace\n", "s.txt", err);
  ASSERT_TRUE(s) << err;
  EXPECT_EQ(s->size(), 6u);
}

TEST(ScriptTest, AFolderIsNoScript) {
  std::string err;
  // On Linux a folder can often be opened for reading like a file, so a successful open alone
  // would not tell it from a script.
  EXPECT_FALSE(app::loadScriptFile(::testing::TempDir(), err));
  EXPECT_NE(err.find("a folder, not a script"), std::string::npos) << err;
  EXPECT_FALSE(app::loadScriptFile(::testing::TempDir() + "no-such-script.txt", err));
  EXPECT_NE(err.find("cannot open the script"), std::string::npos) << err;
  const std::string file = ::testing::TempDir() + "script_test_good.txt";
  std::FILE* f = std::fopen(file.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("0.5 key A\n2 quit\n", f);
  std::fclose(f);
  auto s = app::loadScriptFile(file, err);
  // Removed before the assertion, so that a failed parse leaves no file behind.
  std::remove(file.c_str());
  ASSERT_TRUE(s) << err;
  EXPECT_EQ(s->size(), 2u);
}

TEST(ScriptTest, PlayerRunsDueActionsAndReportsAMissingButtonWithItsLine) {
  std::string err;
  auto s = app::parseScript("0 tap 1 1\n0.5 key A\n1 press Nope\n", "s.txt", err);
  ASSERT_TRUE(s);
  int taps = 0, keys = 0;
  app::ScriptPlayer::Hooks h;
  h.tap = [&](engine::Vec2) { ++taps; };
  h.key = [&](const std::string&) { ++keys; };
  // Returning false tells the player that no button of that name could be pressed.
  h.press = [](const std::string&) { return false; };
  h.quit = [] {};
  app::ScriptPlayer player(*s, "s.txt", h);
  // At 0.1 the tap set for 0 is due and the key at 0.5 is not. The call at 1.0 then runs the key
  // first and fails at the press, so the key is still counted.
  EXPECT_TRUE(player.due(0.1, err));
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(keys, 0);
  EXPECT_FALSE(player.due(1.0, err));
  EXPECT_EQ(keys, 1);
  EXPECT_EQ(err, "s.txt:3: no active button named \"Nope\"");
}

}  // namespace
