#include "engine/save/prefs.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/test_world.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <vector>

#include "engine/core/log.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using engine::FilePrefs;
using engine::MemoryPrefs;

std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeText(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

// Files next to the prefs file whose name starts with prefs.json.corrupt-.
std::vector<fs::path> corruptCopies(const fs::path& prefsFile) {
  std::vector<fs::path> out;
  const std::string prefix = prefsFile.filename().string() + ".corrupt-";
  for (const auto& e : fs::directory_iterator(prefsFile.parent_path()))
    if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
  return out;
}

// A fresh directory per test; logging is captured and kept off stderr.
class PrefsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = ::testing::TempDir() + "prefs_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    file = dir / "prefs.json";
    wasQuiet = engine::log::quiet();
    engine::log::setQuiet(true);
    engine::log::startCapture();
  }
  void TearDown() override {
    engine::log::stopCapture();
    engine::log::setQuiet(wasQuiet);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir, file;
  bool wasQuiet = false;
};

TEST(MemoryPrefs, AbsentKeysReadZeroAndWritesAreReadBack) {
  MemoryPrefs p;
  EXPECT_EQ(p.read("m_coins"), 0);
  EXPECT_FALSE(p.has("m_coins"));
  EXPECT_FALSE(p.hasUnsavedChanges());
  p.write("m_coins", 12);
  p.write("zero", 0);
  EXPECT_EQ(p.read("m_coins"), 12);
  EXPECT_TRUE(p.has("zero"));  // a stored 0 is still a key
  EXPECT_TRUE(p.hasUnsavedChanges());
  EXPECT_TRUE(p.save());
  EXPECT_FALSE(p.hasUnsavedChanges());
  p.eraseAll();
  EXPECT_FALSE(p.has("m_coins"));
  EXPECT_EQ(p.read("m_coins"), 0);
  EXPECT_TRUE(p.hasUnsavedChanges());
}

TEST_F(PrefsFileTest, WritesAreHeldUntilSave) {
  FilePrefs writer(file.string());
  writer.write("best", 40);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_FALSE(FilePrefs(file.string()).has("best"));
  ASSERT_TRUE(writer.save());
  EXPECT_EQ(FilePrefs(file.string()).read("best"), 40);

  writer.write("best", 41);
  EXPECT_EQ(FilePrefs(file.string()).read("best"), 40);  // the old value until the next save
  ASSERT_TRUE(writer.save());
  EXPECT_EQ(FilePrefs(file.string()).read("best"), 41);
  EXPECT_TRUE(engine::log::captured().empty());
}

TEST_F(PrefsFileTest, FileIsAPlainJsonObjectAndKeepsTheWholeIntRange) {
  {
    FilePrefs p(file.string());
    p.write("max", INT_MAX);
    p.write("min", INT_MIN);
    p.write("neg", -7);
    p.write("m_higestcoins", 3);
    ASSERT_TRUE(p.save());
  }
  EXPECT_EQ(json::parse(readText(file)),
            (json{{"max", INT_MAX}, {"min", INT_MIN}, {"neg", -7}, {"m_higestcoins", 3}}));
  FilePrefs again(file.string());
  EXPECT_EQ(again.read("max"), INT_MAX);
  EXPECT_EQ(again.read("min"), INT_MIN);
  EXPECT_EQ(again.read("neg"), -7);
  EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
}

TEST_F(PrefsFileTest, DeleteAllTakesEffectOnSave) {
  {
    FilePrefs p(file.string());
    p.write("a", 1);
    p.write("b", 2);
    ASSERT_TRUE(p.save());
    p.eraseAll();
    EXPECT_FALSE(p.has("a"));
    EXPECT_EQ(FilePrefs(file.string()).read("b"), 2);
    ASSERT_TRUE(p.save());
  }
  EXPECT_EQ(json::parse(readText(file)), json::object());
  EXPECT_FALSE(FilePrefs(file.string()).has("b"));
}

TEST_F(PrefsFileTest, MissingFileStartsEmptyQuietlyAndSaveCreatesItsDirectories) {
  const fs::path nested = dir / "a" / "b" / "prefs.json";
  FilePrefs p(nested.string());
  EXPECT_FALSE(p.has("x"));
  EXPECT_TRUE(engine::log::captured().empty());
  p.write("x", 9);
  ASSERT_TRUE(p.save());
  EXPECT_EQ(FilePrefs(nested.string()).read("x"), 9);
}

struct CorruptCase {
  const char* name;
  const char* content;
  const char* reason;  // part of the log line
};

class PrefsCorruptFileTest : public PrefsFileTest,
                             public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(PrefsCorruptFileTest, IsMovedAsideLoggedAndTheGameStartsFromDefaults) {
  const CorruptCase& c = GetParam();
  writeText(file, c.content);
  FilePrefs p(file.string());
  EXPECT_FALSE(p.has("a"));
  EXPECT_EQ(p.read("a"), 0);

  const auto lines = engine::log::captured();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(file.string()), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];

  EXPECT_FALSE(fs::exists(file));
  const auto copies = corruptCopies(file);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(readText(copies[0]), c.content);
  EXPECT_NE(lines[0].find(copies[0].string()), std::string::npos) << lines[0];

  p.write("a", 5);  // the game carries on and saves a good file
  ASSERT_TRUE(p.save());
  EXPECT_EQ(FilePrefs(file.string()).read("a"), 5);
}

INSTANTIATE_TEST_SUITE_P(
    Prefs, PrefsCorruptFileTest,
    ::testing::Values(
        CorruptCase{"Garbage", "garbage", "not valid JSON"},
        CorruptCase{"Empty", "", "not valid JSON"},
        CorruptCase{"HalfWritten", "{\"a\": 1, \"b\"", "not valid JSON"},
        CorruptCase{"Array", "[1, 2]", "expected a JSON object"},
        CorruptCase{"Float", "{\"a\": 1.5}", "key \"a\": expected an integer"},
        CorruptCase{"String", "{\"a\": \"7\"}", "key \"a\": expected an integer"},
        CorruptCase{"Bool", "{\"a\": true}", "key \"a\": expected an integer"},
        CorruptCase{"Null", "{\"a\": null}", "key \"a\": expected an integer"},
        CorruptCase{"TooLarge", "{\"a\": 2147483648}", "outside the 32-bit integer range"},
        CorruptCase{"TooSmall", "{\"a\": -2147483649}", "outside the 32-bit integer range"},
        // One bad value among good ones: the whole file is set aside.
        CorruptCase{"OneBadValue", "{\"a\": 1, \"b\": {}, \"c\": 3}", "key \"b\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsFileTest, EarlierCorruptCopiesAreNeverOverwritten) {
  writeText(file, "first bad file");
  FilePrefs first(file.string());
  writeText(file, "second bad file");  // most likely within the same second
  FilePrefs second(file.string());
  std::vector<std::string> contents;
  for (const auto& p : corruptCopies(file)) contents.push_back(readText(p));
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first bad file", "second bad file"}));
}

TEST_F(PrefsFileTest, LeftoverTemporaryFileFromACrashIsHarmless) {
  {
    FilePrefs p(file.string());
    p.write("a", 1);
    ASSERT_TRUE(p.save());
  }
  writeText(file.string() + ".tmp", "{\"a\": 2, \"b\"");  // a writer killed mid-write
  FilePrefs p(file.string());
  EXPECT_EQ(p.read("a"), 1);
  EXPECT_TRUE(engine::log::captured().empty());
  p.write("a", 3);
  ASSERT_TRUE(p.save());
  EXPECT_EQ(FilePrefs(file.string()).read("a"), 3);
  EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
}

TEST_F(PrefsFileTest, SaveThatCannotWriteReturnsFalseAndKeepsTheValues) {
  // Paths that cannot be written even by root: below a regular file, and onto a directory.
  writeText(dir / "plain", "x");
  fs::create_directory(dir / "taken");
  for (const fs::path& target : {dir / "plain" / "prefs.json", dir / "taken"}) {
    FilePrefs p(target.string());
    engine::log::startCapture();  // a directory in the way is logged on loading too
    p.write("a", 1);
    EXPECT_FALSE(p.save()) << target;
    EXPECT_TRUE(p.hasUnsavedChanges()) << target;
    EXPECT_EQ(p.read("a"), 1) << target;
    const auto lines = engine::log::captured();
    ASSERT_EQ(lines.size(), 1u) << target;
    EXPECT_NE(lines[0].find("cannot save " + target.string()), std::string::npos) << lines[0];
  }
  EXPECT_TRUE(fs::is_directory(dir / "taken"));
}

TEST_F(PrefsFileTest, ADirectoryInPlaceOfTheFileIsLoggedButNeverMoved) {
  fs::create_directory(file);
  writeText(file / "keep.txt", "someone's data");
  FilePrefs p(file.string());
  EXPECT_FALSE(p.has("a"));
  const auto lines = engine::log::captured();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(file.string() + ": not a regular file"), std::string::npos) << lines[0];
  EXPECT_EQ(readText(file / "keep.txt"), "someone's data");
  EXPECT_TRUE(corruptCopies(file).empty());
}

// A writer is killed at random moments while it saves a large store over and over,
// alternating between two contents. Whatever the moment, the file on disk must parse and be
// one of the two contents, whole.
TEST_F(PrefsFileTest, SaveSurvivesAWriterKilledAtAnyMoment) {
  constexpr int kKeys = 5000;
  auto fill = [](engine::Prefs& p, int generation) {
    for (int i = 0; i < kKeys; ++i) p.write("key" + std::to_string(i), i * 2 + generation);
  };
  auto expected = [](int generation) {
    json j = json::object();
    for (int i = 0; i < kKeys; ++i) j["key" + std::to_string(i)] = i * 2 + generation;
    return j;
  };
  const json old = expected(0), next = expected(1);
  {
    FilePrefs p(file.string());
    fill(p, 0);
    ASSERT_TRUE(p.save());
  }

  std::mt19937 rng(20261222);
  std::uniform_int_distribution<int> delayMicros(0, 15000);  // one to two saves of this store
  for (int round = 0; round < 16; ++round) {
    int savedPipe[2];
    ASSERT_EQ(pipe(savedPipe), 0);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      // Reports each finished save with one byte. Bounded, so a child never outlives a parent
      // that died before killing it.
      close(savedPipe[0]);
      FilePrefs p(file.string());
      for (int generation = 1; generation < 400; ++generation) {
        fill(p, generation % 2);
        if (p.save() && write(savedPipe[1], "s", 1) != 1) _exit(1);
      }
      _exit(0);
    }
    close(savedPipe[1]);
    // Kill it somewhere inside a later save, not while it is still starting up.
    char byte = 0;
    const bool childSaved = read(savedPipe[0], &byte, 1) == 1;
    usleep(static_cast<useconds_t>(delayMicros(rng)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(savedPipe[0]);
    EXPECT_TRUE(childSaved) << "round " << round << ": the writer could not save at all";

    json onDisk;
    ASSERT_NO_THROW(onDisk = json::parse(readText(file))) << "round " << round;
    EXPECT_TRUE(onDisk == old || onDisk == next) << "round " << round;
  }
  EXPECT_TRUE(corruptCopies(file).empty());
  EXPECT_TRUE(engine::log::captured().empty());
}

// Sets an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    m_had = std::getenv(name) != nullptr;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (m_had) setenv(m_name, m_old.c_str(), 1);
    else unsetenv(m_name);
  }

 private:
  const char* m_name;
  std::string m_old;
  bool m_had = false;
};

TEST(PrefsDefaultPath, IsInTheUsersDataDirectory) {
  ScopedEnv home("HOME", "/home/player");
  {
    ScopedEnv xdg("XDG_DATA_HOME", "/data/home");
    EXPECT_EQ(engine::Prefs::defaultPath(), "/data/home/updraft/prefs.json");
  }
  {
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(engine::Prefs::defaultPath(), "/home/player/.local/share/updraft/prefs.json");
  }
  {
    ScopedEnv xdg("XDG_DATA_HOME", "relative/dir");  // not absolute: ignored
    EXPECT_EQ(engine::Prefs::defaultPath(), "/home/player/.local/share/updraft/prefs.json");
  }
}

TEST(EnginePrefs, StartInMemoryAndCanBeReplaced) {
  testing_support::TestWorld tw;
  tw.prefs().write("a", 1);
  EXPECT_TRUE(tw.prefs().save());
  auto replacement = std::make_unique<MemoryPrefs>(engine::Prefs::Values{{"b", 2}});
  engine::Prefs* raw = replacement.get();
  tw.engine().setPrefs(std::move(replacement));
  EXPECT_EQ(&tw.prefs(), raw);
  EXPECT_EQ(tw.prefs().read("b"), 2);
  EXPECT_FALSE(tw.prefs().has("a"));
  tw.engine().setPrefs(nullptr);
  EXPECT_FALSE(tw.prefs().has("b"));
}

}  // namespace
