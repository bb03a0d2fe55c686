#include "engine/save/prefs.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/test_world.h"

#include <sys/stat.h>

#include <chrono>
#include <climits>
#include <functional>
#include <map>
#include <optional>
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
  // Nothing but the file itself is left in its folder.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"prefs.json"});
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

// Files made to hurt the reader: far deeper or longer than anything the game writes. Each is
// set aside whole like any corrupt file, and said in one line of a few hundred characters.
TEST_F(PrefsFileTest, AHostileFileIsSetAsideAndDescribedInAShortLine) {
  const std::string huge(10 << 20, 'x');
  std::string deep = "{\"a\": ";
  for (int i = 0; i < 100000; ++i) deep += "{\"a\":";
  deep += "1" + std::string(100000, '}') + "}";
  const struct {
    const char* name;
    std::string content;
    const char* reason;
  } cases[] = {
      {"100,000 nested objects", deep, "key \"a\": expected an integer, got object"},
      {"a 10 MB string value", "{\"a\": \"" + huge + "\"}", "key \"a\": expected an integer, got string"},
      {"a 10 MB key", "{\"" + huge + "\": true}", "(10485760 bytes)\": expected an integer"},
      {"a 10 MB string never closed", "{\"a\": \"" + huge, "not valid JSON"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::log::startCapture();
    writeText(file, c.content);
    FilePrefs p(file.string());
    EXPECT_FALSE(p.has("a"));
    const auto lines = engine::log::captured();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0].substr(0, 400);
    EXPECT_LT(lines[0].size(), 400 + 2 * file.string().size()) << lines[0].substr(0, 400);
    const auto copies = corruptCopies(file);
    ASSERT_FALSE(copies.empty());
    EXPECT_EQ(fs::file_size(copies.back()), c.content.size());
    for (const auto& copy : copies) fs::remove(copy);
  }
}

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

// A save writes <file>.tmp-<pid>-<random> and renames it. One left by a copy of the game killed
// while saving (or a <file>.tmp of older builds) is harmless and is cleared once it is old
// enough that no save can still be writing it; a fresh one may be another copy's save in
// progress and stays.
TEST_F(PrefsFileTest, LeftoverTemporaryFileFromACrashIsHarmless) {
  {
    FilePrefs p(file.string());
    p.write("a", 1);
    ASSERT_TRUE(p.save());
  }
  const std::string stale[] = {file.string() + ".tmp", file.string() + ".tmp-99999-7"};
  for (const std::string& leftover : stale) {
    writeText(leftover, "{\"a\": 2, \"b\"");  // a writer killed mid-write
    fs::last_write_time(leftover, fs::file_time_type::clock::now() - std::chrono::hours(1));
  }
  const std::string fresh = file.string() + ".tmp-99999-8";
  writeText(fresh, "{\"a\": 4");
  const std::string unrelated = file.string() + ".tmpfile";
  writeText(unrelated, "not ours");
  fs::last_write_time(unrelated, fs::file_time_type::clock::now() - std::chrono::hours(1));

  FilePrefs p(file.string());
  EXPECT_EQ(p.read("a"), 1);
  EXPECT_TRUE(engine::log::captured().empty());
  p.write("a", 3);
  ASSERT_TRUE(p.save());
  EXPECT_EQ(FilePrefs(file.string()).read("a"), 3);
  for (const std::string& leftover : stale) EXPECT_FALSE(fs::exists(leftover)) << leftover;
  EXPECT_TRUE(fs::exists(fresh));
  EXPECT_TRUE(fs::exists(unrelated));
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
// alternating between two contents, in the calling thread and in the background (the game's
// way). Whatever the moment, the file on disk must parse and be one of the two contents, whole.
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
    const bool inBackground = round % 2 == 1;
    SCOPED_TRACE(inBackground ? "saving in the background" : "saving in the calling thread");
    int savedPipe[2];
    ASSERT_EQ(pipe(savedPipe), 0);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      // Reports each finished save with one byte. Bounded, so a child never outlives a parent
      // that died before killing it.
      close(savedPipe[0]);
      FilePrefs p(file.string());
      if (inBackground) p.saveInBackground();
      for (int generation = 1; generation < 400; ++generation) {
        fill(p, generation % 2);
        if (!p.save()) continue;
        if (generation == 1) p.waitForSaves();  // on the disk: the parent's kill may begin
        if (write(savedPipe[1], "s", 1) != 1) _exit(1);
      }
      p.waitForSaves();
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

// Whatever sits at the path that is not a regular file is somebody else's: it is read never,
// replaced never, and the refusal is said once however often the game saves.
TEST_F(PrefsFileTest, NothingButARegularFileIsEverReplaced) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    std::function<bool(const fs::path&)> stillThere;
  };
  const Case cases[] = {
      {"fifo", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
       [](const fs::path& p) { return fs::is_fifo(fs::symlink_status(p)); }},
      {"link to a fifo",
       [&](const fs::path& p) {
         ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0644), 0);
         fs::create_symlink(dir / "pipe", p);
       },
       [&](const fs::path& p) { return fs::is_symlink(fs::symlink_status(p)) && fs::is_fifo(dir / "pipe"); }},
      {"link to a folder",
       [&](const fs::path& p) {
         fs::create_directory(dir / "folder");
         fs::create_symlink(dir / "folder", p);
       },
       [&](const fs::path& p) { return fs::is_symlink(fs::symlink_status(p)) && fs::is_empty(dir / "folder"); }},
      {"links in a loop",
       [&](const fs::path& p) {
         fs::create_symlink(dir / "other", p);
         fs::create_symlink(p, dir / "other");
       },
       [](const fs::path& p) { return fs::is_symlink(fs::symlink_status(p)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    c.make(file);
    engine::log::startCapture();
    FilePrefs p(file.string());
    EXPECT_FALSE(p.refusal().empty());
    auto lines = engine::log::captured();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(file.string()), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("left in place"), std::string::npos) << lines[0];
    engine::log::startCapture();
    p.write("a", 1);
    EXPECT_FALSE(p.save());
    p.write("a", 2);
    EXPECT_FALSE(p.save());
    EXPECT_TRUE(p.hasUnsavedChanges());
    lines = engine::log::captured();
    ASSERT_EQ(lines.size(), 1u) << "said once";
    EXPECT_NE(lines[0].find("cannot save " + file.string()), std::string::npos) << lines[0];
    EXPECT_TRUE(c.stillThere(file));
    EXPECT_TRUE(corruptCopies(file).empty());
  }
}

// Something not ours that appears at the path while the game runs is not replaced either.
TEST_F(PrefsFileTest, AFifoPutAtThePathLaterIsNotReplaced) {
  FilePrefs p(file.string());
  p.write("a", 1);
  ASSERT_TRUE(p.save());
  fs::remove(file);
  ASSERT_EQ(mkfifo(file.c_str(), 0644), 0);
  p.write("a", 2);
  EXPECT_FALSE(p.save());
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(file)));
  ASSERT_EQ(engine::log::captured().size(), 1u);
  EXPECT_NE(engine::log::captured()[0].find("not a regular file"), std::string::npos);
}

// A link at the path is followed: the store reads its target and saves over the target, in the
// target's own folder, and the link stays a link. A link to nothing yet makes its target.
TEST_F(PrefsFileTest, ALinkedPathWritesThroughToItsTarget) {
  struct Case {
    const char* name;
    fs::path target;
    std::function<void()> link;  // puts the link(s) at `file`
  };
  const fs::path elsewhere = dir / "elsewhere";
  const Case cases[] = {
      {"absolute", elsewhere / "real.json", [&] { fs::create_symlink(elsewhere / "real.json", file); }},
      {"relative", elsewhere / "real.json", [&] { fs::create_symlink("elsewhere/real.json", file); }},
      {"two links", elsewhere / "real.json",
       [&] {
         fs::create_symlink("real.json", elsewhere / "hop.json");
         fs::create_symlink(elsewhere / "hop.json", file);
       }},
      {"to nothing yet", elsewhere / "new" / "real.json", [&] { fs::create_symlink(elsewhere / "new" / "real.json", file); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    fs::create_directory(elsewhere);
    const bool existed = c.target.parent_path() == elsewhere;
    if (existed) writeText(c.target, "{\"a\": 1}");
    c.link();
    const fs::path linkText = fs::read_symlink(file);
    FilePrefs p(file.string());
    EXPECT_EQ(p.read("a"), existed ? 1 : 0);
    EXPECT_TRUE(p.refusal().empty());
    p.write("a", 2);
    ASSERT_TRUE(p.save());
    p.write("a", 3);
    ASSERT_TRUE(p.save());
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file)));
    EXPECT_EQ(fs::read_symlink(file), linkText);
    EXPECT_EQ(json::parse(readText(c.target)), (json{{"a", 3}}));
    EXPECT_EQ(FilePrefs(file.string()).read("a"), 3);
    // No temporary file left anywhere.
    for (const auto& e : fs::recursive_directory_iterator(dir))
      EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    EXPECT_TRUE(engine::log::captured().empty());
  }
}

// The temporary file is always a new file: a link planted under a temporary name (or the
// fixed name of older builds) is never followed, and a name in use is passed over.
TEST_F(PrefsFileTest, ALinkPlantedAtATemporaryNameIsNeverFollowed) {
  const fs::path victim = dir / "victim";
  writeText(victim, "precious");
  fs::create_symlink(victim, file.string() + ".tmp");
  FilePrefs p(file.string());
  p.write("a", 1);
  ASSERT_TRUE(p.save());
  EXPECT_EQ(readText(victim), "precious");
  EXPECT_EQ(FilePrefs(file.string()).read("a"), 1);

  // The disk's own step refuses a planted link outright, whatever its name.
  auto disk = engine::PrefsDisk::real();
  int handle = -1;
  bool taken = false;
  EXPECT_EQ(disk->createNew(file.string() + ".tmp", handle, taken), "");
  EXPECT_TRUE(taken);
  EXPECT_EQ(handle, -1);
  EXPECT_EQ(readText(victim), "precious");
}

// Two processes saving one file: each save of either lands whole, none is refused. (The game
// lets one copy at a time save a file, through PrefsLock; the store stays safe without it.)
TEST_F(PrefsFileTest, TwoProcessesSavingOneFileEachLandWholeAndNoneIsRefused) {
  int donePipe[2];
  ASSERT_EQ(pipe(donePipe), 0);
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  constexpr int kSaves = 150;
  if (child == 0) {
    close(donePipe[0]);
    FilePrefs p(file.string());
    int failed = 0;
    for (int i = 0; i < kSaves; ++i) {
      p.write("child", i);
      if (!p.save()) ++failed;
    }
    _exit(failed == 0 ? 0 : 1);
  }
  close(donePipe[1]);
  FilePrefs p(file.string());
  int failed = 0;
  for (int i = 0; i < kSaves; ++i) {
    p.write("parent", i);
    if (!p.save()) ++failed;
    json onDisk;
    ASSERT_NO_THROW(onDisk = json::parse(readText(file)));
    EXPECT_TRUE(onDisk.contains("parent") || onDisk.contains("child"));
  }
  int status = 0;
  waitpid(child, &status, 0);
  close(donePipe[0]);
  EXPECT_EQ(failed, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other copy's saves failed";
  EXPECT_TRUE(engine::log::captured().empty());
}

// Runs `check` in a child process without root's powers (as nobody when the tests run as
// root), so permissions apply; its exit code tells what failed, 0 for nothing.
int runUnprivileged(const std::function<int()>& check) {
  const pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
    _exit(check());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

// A file we may not read is somebody's data: it stays where it is, untouched, the game starts
// from defaults and does not save, and the log says so once.
TEST_F(PrefsFileTest, AFileWeMayNotReadIsLeftInPlaceAndNeverSavedOver) {
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec | fs::perms::others_write);
  writeText(file, "{\"m_higestcoins\": 900}");
  fs::permissions(file, fs::perms::none);
  const int failed = runUnprivileged([&] {
    engine::log::startCapture();
    FilePrefs p(file.string());
    int bad = 0;
    if (p.has("m_higestcoins")) bad |= 1;
    const auto lines = engine::log::captured();
    if (lines.size() != 1 || lines[0].find("cannot read it") == std::string::npos ||
        lines[0].find("left in place") == std::string::npos)
      bad |= 2;
    p.write("m_higestcoins", 1);
    if (p.save() || p.save()) bad |= 4;
    if (engine::log::captured().size() != 2) bad |= 8;  // the refusal, once
    return bad;
  });
  EXPECT_EQ(failed, 0);
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(readText(file), "{\"m_higestcoins\": 900}");
  EXPECT_TRUE(corruptCopies(file).empty());
}

// A folder we may not write in refuses every save for the same reason: the log says it once,
// not at every save (each save tries a temporary file of a new name).
TEST_F(PrefsFileTest, ASaveRefusedAgainAndAgainIsSaidOnce) {
  fs::permissions(dir, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  const int failed = runUnprivileged([&] {
    engine::log::startCapture();
    FilePrefs p(file.string());  // says at start that progress cannot be saved
    int bad = 0;
    for (int i = 0; i < 20; ++i) {
      p.write("m_coins", i);
      if (p.save()) bad |= 1;
    }
    const auto lines = engine::log::captured();
    if (lines.size() != 2) bad |= 2;
    if (lines.back() != "prefs: cannot save " + file.string() + ": cannot create a file in " + dir.string() +
                            ": Permission denied")
      bad |= 4;
    return bad;
  });
  EXPECT_EQ(failed, 0);
  EXPECT_TRUE(fs::is_empty(dir));
}

// The real disk, or one that refuses every new file while `refusing` is on.
class RefusingDisk : public engine::PrefsDisk {
 public:
  bool refusing = false;
  std::string createNew(const std::string& path, int& handle, bool& taken) override {
    return refusing ? "cannot create a file in the folder: No space left on device" : real_->createNew(path, handle, taken);
  }
  std::string write(int handle, const std::string& bytes) override { return real_->write(handle, bytes); }
  std::string sync(int handle) override { return real_->sync(handle); }
  std::string close(int handle) override { return real_->close(handle); }
  std::string rename(const std::string& from, const std::string& to) override { return real_->rename(from, to); }
  std::string syncFolder(const std::string& folder) override { return real_->syncFolder(folder); }
  void remove(const std::string& path) override { real_->remove(path); }

 private:
  std::shared_ptr<engine::PrefsDisk> real_ = engine::PrefsDisk::real();
};

// Refused, saved, refused again: a save that works in between ends the reason, so the second
// refusal is news and is said.
TEST_F(PrefsFileTest, ARefusalAfterASaveThatWorkedIsSaidAgain) {
  auto disk = std::make_shared<RefusingDisk>();
  FilePrefs p(file.string(), disk);
  for (const bool refusing : {true, true, false, true, true}) {
    disk->refusing = refusing;
    p.write("m_coins", 1);
    EXPECT_EQ(p.save(), !refusing);
  }
  const auto lines = engine::log::captured();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], lines[0]);
  EXPECT_NE(lines[0].find("No space left on device"), std::string::npos) << lines[0];
}

// A path that cannot be saved to is said when the game starts, not only when it first saves.
TEST_F(PrefsFileTest, AnUnsaveablePathIsSaidAtStartUp) {
  writeText(dir / "plain", "x");
  {
    FilePrefs p((dir / "plain" / "prefs.json").string());
    const auto lines = engine::log::captured();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("progress cannot be saved"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find((dir / "plain").string() + " is not a folder"), std::string::npos) << lines[0];
  }
  // A folder we may not write in (only root may write in `dir` here).
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
  const int failed = runUnprivileged([&] {
    engine::log::startCapture();
    FilePrefs p((dir / "sub" / "prefs.json").string());
    const auto lines = engine::log::captured();
    return lines.size() == 1 && lines[0].find("progress cannot be saved: cannot write in " + dir.string()) !=
                                    std::string::npos
               ? 0
               : 1;
  });
  EXPECT_EQ(failed, 0);
  engine::log::startCapture();
  FilePrefs fine(file.string());
  EXPECT_TRUE(engine::log::captured().empty()) << "a good path is not mentioned";
}

// A disk as a power cut leaves it: a file's bytes last once it is synced, a name (a new file,
// a rename, a removal) once its folder is synced. The power goes before step `cutBefore` (the
// first step is 0) and nothing after it happens.
class PowerCutDisk : public engine::PrefsDisk {
 public:
  explicit PowerCutDisk(int cutBefore, int takenFirst = 0) : cutBefore_(cutBefore), takenFirst_(takenFirst) {}
  void put(const std::string& name, const std::string& bytes) {  // a file that has lasted
    const int id = nextId_++;
    inodes_[id] = {bytes, bytes};
    names_[name] = lastingNames_[name] = id;
  }
  // The file of that name when the power comes back; nullopt when there is none.
  std::optional<std::string> afterPowerCut(const std::string& name) const {
    auto it = lastingNames_.find(name);
    if (it == lastingNames_.end()) return std::nullopt;
    return inodes_.at(it->second).lasting;
  }
  bool powerCut() const { return step_ > cutBefore_; }

  std::string createNew(const std::string& path, int& handle, bool& taken) override {
    if (cut()) return "power cut";
    taken = names_.count(path) > 0 || takenFirst_-- > 0;  // another copy's, or planted
    if (taken) return "";
    handle = nextId_++;
    inodes_[handle] = {};
    names_[path] = handle;
    return "";
  }
  std::string write(int handle, const std::string& bytes) override {
    if (cut()) return "power cut";
    inodes_[handle].bytes += bytes;
    return "";
  }
  std::string sync(int handle) override {
    if (cut()) return "power cut";
    inodes_[handle].lasting = inodes_[handle].bytes;
    return "";
  }
  std::string close(int) override { return cut() ? "power cut" : ""; }
  std::string rename(const std::string& from, const std::string& to) override {
    if (cut()) return "power cut";
    if (!names_.count(from)) return "no such file";
    names_[to] = names_[from];
    names_.erase(from);
    return "";
  }
  std::string syncFolder(const std::string&) override {
    if (cut()) return "power cut";
    lastingNames_ = names_;
    return "";
  }
  void remove(const std::string& path) override {
    if (!cut()) names_.erase(path);
  }

 private:
  bool cut() { return step_++ >= cutBefore_; }
  struct Inode {
    std::string bytes, lasting;
  };
  std::map<int, Inode> inodes_;
  std::map<std::string, int> names_, lastingNames_;
  int step_ = 0, cutBefore_, takenFirst_;
  int nextId_ = 1;
};

// The power is cut before each step of a save in turn. Whenever it goes, the file is the old
// one or the new one, whole; and a save that said it was done survives a cut right after.
TEST_F(PrefsFileTest, APowerCutAtAnyStepOfASaveLeavesTheOldFileOrTheNewOne) {
  const std::string old = "{\n  \"a\": 1\n}\n";
  const json oldJson = json::parse(old), newJson = {{"a", 2}, {"b", 3}};
  bool sawOld = false, sawNew = false;
  for (int cut = 0;; ++cut) {
    SCOPED_TRACE("power cut before step " + std::to_string(cut));
    auto disk = std::make_shared<PowerCutDisk>(cut);
    disk->put(file.string(), old);
    FilePrefs p(file.string(), disk);
    p.write("a", 2);
    p.write("b", 3);
    const bool saved = p.save();
    const std::optional<std::string> left = disk->afterPowerCut(file.string());
    ASSERT_TRUE(left.has_value()) << "the file is gone";
    json onDisk;
    ASSERT_NO_THROW(onDisk = json::parse(*left)) << *left;
    EXPECT_TRUE(onDisk == oldJson || onDisk == newJson) << *left;
    sawOld = sawOld || onDisk == oldJson;
    sawNew = sawNew || onDisk == newJson;
    if (saved) {
      EXPECT_EQ(onDisk, newJson) << "a finished save must last";
    }
    if (!disk->powerCut()) {  // the whole save ran before the power went
      EXPECT_TRUE(saved);
      EXPECT_GE(cut, 5) << "a save is more steps than that";
      break;
    }
    ASSERT_LT(cut, 50);
  }
  EXPECT_TRUE(sawOld && sawNew);
}

// A temporary name in use (by another copy's save, or planted) is passed over, untouched.
TEST_F(PrefsFileTest, ATemporaryNameInUseIsPassedOver) {
  auto disk = std::make_shared<PowerCutDisk>(1000, 20);
  FilePrefs p(file.string(), disk);
  p.write("a", 1);
  ASSERT_TRUE(p.save());
  EXPECT_EQ(json::parse(disk->afterPowerCut(file.string()).value()), (json{{"a", 1}}));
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
