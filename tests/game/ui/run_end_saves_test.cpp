// Every way a run ends banks its coins and writes them to storage at once: a crash or a closed
// window just after the end loses none of them. Checked in the file a player's progress is in.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/save/prefs.h"
#include "screens_fixture.h"

namespace screens_test {
namespace {

namespace fs = std::filesystem;

class RunEndSavesTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    std::string d = ::testing::TempDir() + "run_end_saves_XXXXXX";
    ASSERT_NE(mkdtemp(d.data()), nullptr);
    dir = d;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
    ScreensTest::TearDown();
  }
  // The bank as the file on disk has it.
  int bankOnDisk() {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str()).value(VariableNames::m_higestcoins, -1);
  }
  fs::path dir;
  fs::path file;
};

TEST_F(RunEndSavesTest, EveryRunEndWritesTheBankedCoinsToDiskAtOnce) {
  enum class End { EndlessDeath, LevelDeath, LevelWon };
  const struct {
    const char* name;
    End end;
  } cases[] = {{"game over", End::EndlessDeath}, {"level failed", End::LevelDeath}, {"level won", End::LevelWon}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    file = dir / (std::string(c.name) + ".json");
    tw.engine().setPrefs(std::make_unique<engine::FilePrefs>(file.string()));
    prefs().write(VariableNames::m_higestcoins, 20);
    prefs().write(VariableNames::m_instructiondone, 1);
    ASSERT_TRUE(prefs().save());
    if (c.end == End::EndlessDeath) startEndlessRun(false);
    else startLevelRun(false);
    takeCoins(3);
    ASSERT_EQ(bankOnDisk(), 20) << "nothing banked during the run";
    if (c.end == End::LevelWon) crossFinishLine();
    else die();
    // The bank grows by twice the run's coins; the moment it does, it is on disk.
    ASSERT_GE(secondsUntil([this] { return prefs().read(VariableNames::m_higestcoins) != 20; }, 3), 0);
    EXPECT_EQ(prefs().read(VariableNames::m_higestcoins), 26);
    EXPECT_EQ(bankOnDisk(), 26);
  }
}

}  // namespace
}  // namespace screens_test
