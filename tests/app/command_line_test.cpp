// The command line as a user meets it: the game's own executable, run as a shell runs it, with
// what it prints on the terminal and its exit code.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/options.h"

// Spawns the built game executable as a child process and judges it by its exit code, standard
// output and standard error. The fixture gives a test its own temporary directory, and run() uses
// that as the child's working directory, the home of its data and the place of its output files. A
// Ran carries the results back; statsOf() then takes the JSON line out of the output of a run
// expected to succeed. Start and end are taken on the steady clock so that times the game reports
// can be checked against them.
extern char** environ;

namespace {

namespace fs = std::filesystem;

double steadyNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The defaults describe a run that failed: when the spawn fails or the time runs out, run()
// returns early with exitCode -1, empty texts and endedAt still 0.
struct Ran {
  int exitCode = -1;  // -1: killed, or did not end in time
  std::string out, err;
  double startedAt = 0, endedAt = 0;  // on the steady clock
  std::vector<std::string> errLines() const {
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

// A file that cannot be opened reads as an empty string, so a missing output file looks the same
// as no output.
std::string readAll(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of one another's directory; the
    // removal that follows clears what an earlier process with the same id may have left.
    dir = fs::temp_directory_path() / ("updraft_command_line_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs the game in `dir` with `args`, its output in files (never a full pipe), and its
  // default progress file in `dir` too, should a line that must fail start the game.
  Ran run(const std::vector<std::string>& args) {
    std::vector<std::string> env = {"XDG_DATA_HOME=" + (dir / "home").string(), "SDL_VIDEODRIVER=dummy",
                                    "SDL_AUDIODRIVER=dummy"};
    // An inherited XDG_DATA_HOME is dropped, so the one set above is the sole entry and the game
    // cannot reach the user's real progress. The rfind at position 0 is a starts-with test.
    for (char** e = environ; *e; ++e)
      if (std::string(*e).rfind("XDG_DATA_HOME=", 0) != 0) env.push_back(*e);
    // The pointers are gathered after the last push_back, because growth of the vector moves its
    // strings and would leave earlier pointers dangling. The arrays for posix_spawn must also end
    // in a null pointer. The arguments below follow the same order.
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> all = {UPDRAFT_GAME_EXE};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string outFile = (dir / "stdout").string(), errFile = (dir / "stderr").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Relative paths on the command line now resolve inside the test's directory, which the cases
    // with missing.txt and --stats rely on.
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    Ran ran;
    ran.startedAt = steadyNow();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(spawned, 0) << UPDRAFT_GAME_EXE;
    // A gtest ASSERT cannot be used in a function that returns a value, so the failure is recorded
    // above and the function returns by hand.
    if (spawned != 0) return ran;
    int status = 0;
    const double giveUpAt = ran.startedAt + 60;
    // With WNOHANG, waitpid gives 0 while the child still runs, so the loop polls every 2 ms and
    // can notice the 60 s limit.
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (steadyNow() > giveUpAt) {
        kill(pid, SIGKILL);
        // The killed child is still waited for, so that it does not remain as a zombie.
        waitpid(pid, &status, 0);
        ADD_FAILURE() << "the game did not end within 60 s";
        return ran;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ran.endedAt = steadyNow();
    ran.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ran.out = readAll(outFile);
    ran.err = readAll(errFile);
    return ran;
  }

  // The stream is a temporary that closes at the end of its statement, so the text is on disk
  // before the path is returned. Folders in the name must exist already.
  std::string writeFile(const std::string& name, const std::string& text) {
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  }
  std::string prefs() const { return (dir / "home" / "prefs.json").string(); }

  // The --stats line of a run that should have ended well.
  nlohmann::json statsOf(const Ran& ran) {
    EXPECT_EQ(ran.exitCode, 0) << ran.err;
    // The search is for the last opening brace, so the stats must stay one flat object: with a
    // nested one, parsing would start inside it.
    const size_t at = ran.out.rfind('{');
    if (at == std::string::npos) {
      ADD_FAILURE() << "no stats line in: " << ran.out;
      // An empty object lets the caller's value() calls fall back to their defaults instead of
      // throwing.
      return nlohmann::json::object();
    }
    return nlohmann::json::parse(ran.out.substr(at));
  }

  fs::path dir;
};

TEST_F(CommandLineTest, HelpAndVersionPrintAndEndWell) {
  // Options that the usage text must mention; a new option belongs here too.
  const std::vector<std::string> options = {"--headless", "--frames", "--seed",  "--prefs",    "--scene",
                                            "--autoplay", "--script", "--screenshot", "--dev-keys", "--no-ads",
                                            "--stats",    "--verbose", "--help", "-h",  "--version"};
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--help"}, {"-h"}, {"--headless", "--help"}, {"--help", "--no-such-option"}}) {
    SCOPED_TRACE(args.front() + (args.size() > 1 ? " " + args[1] : ""));
    const Ran ran = run(args);
    EXPECT_EQ(ran.exitCode, 0);
    EXPECT_EQ(ran.err, "");
    EXPECT_EQ(ran.out.rfind("usage: updraft", 0), 0u) << ran.out;
    for (const std::string& option : options) EXPECT_NE(ran.out.find(option), std::string::npos) << option;
    EXPECT_NE(ran.out.find("To quit"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "home")) << "the game ran";
  }
  const Ran version = run({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, app::versionLine() + "\n");
  EXPECT_EQ(version.out.rfind("updraft 1.", 0), 0u) << version.out;
}

// Every complaint is one line that names the program, and the game does not play.
TEST_F(CommandLineTest, BadLinesSayWhatIsWrongInALineOfTheirOwn) {
  const std::string badKey = writeFile("bad_key.txt", "0.5 key Esc\n");
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  // The texts are compared as prefixes, so a case may stop before the end of the message, as the
  // one for ../templates/coin does before the list of scenes. 4294967296 is one past the largest
  // 32-bit seed.
  const Case cases[] = {
      // An option never takes the next option as its value.
      {{"--prefs", "--stats"}, "updraft: --prefs needs a value"},
      {{"--scene", "--headless", "--frames", "1"}, "updraft: --scene needs a value"},
      {{"--frames", "-h"}, "updraft: --frames needs a value"},
      {{"--headless", "--screenshot"}, "updraft: --screenshot needs a value"},
      {{"--fly"}, "updraft: unknown option \"--fly\""},
      {{"--seed", "4294967296"}, "updraft: --seed needs a whole number from 0 to 4294967295, got \"4294967296\""},
      {{"--frames", "-1"}, "updraft: --frames needs a whole number, got \"-1\""},
      {{"--headless", "--scene", "Nowhere"}, "updraft: there is no scene \"Nowhere\"; the scenes are Demo, Levels, Main, Play"},
      {{"--headless", "--scene", "../templates/coin"}, "updraft: there is no scene \"../templates/coin\""},
      {{"--headless", "--script", "missing.txt"}, "updraft: missing.txt: cannot open the script"},
      {{"--headless", "--script", badKey}, "updraft: " + badKey + ":1: unknown key \"Esc\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    const Ran ran = run(c.args);
    EXPECT_EQ(ran.exitCode, 2);
    const std::vector<std::string> lines = ran.errLines();
    // This has to be an ASSERT, since lines[0] below would be out of range if nothing was printed.
    ASSERT_EQ(lines.size(), 1u) << ran.err;
    EXPECT_EQ(lines[0].rfind(c.says, 0), 0u) << lines[0];
    EXPECT_EQ(ran.out, "");
    // Had --prefs taken --stats as its value, a progress file of that name could appear in the
    // working directory.
    EXPECT_FALSE(fs::exists(dir / "--stats")) << "a value taken from the next option";
  }
}

// The game's own log lines on the terminal name the program too, and a script's mistake found
// while playing ends the run with the same kind of line.
TEST_F(CommandLineTest, MessagesWhilePlayingNameTheProgram) {
  fs::create_directories(dir / "home");
  writeFile("home/prefs.json", "{ not json");
  const std::string script = writeFile("press.txt", "0.2 press NoSuchButton\n");
  const Ran ran = run({"--headless", "--no-ads", "--prefs", prefs(), "--script", script});
  EXPECT_EQ(ran.exitCode, 2);
  const std::vector<std::string> lines = ran.errLines();
  // The unreadable progress file gives the first line but does not stop the game; the script's
  // press at 0.2 s gives the second and ends the run with code 2.
  ASSERT_EQ(lines.size(), 2u) << ran.err;
  EXPECT_EQ(lines[0].rfind("updraft: prefs: ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1], "updraft: " + script + ":1: no active button named \"NoSuchButton\"");
}

TEST_F(CommandLineTest, FramesZeroIsNoLimitAndStatsTellTimesFromTheStart) {
  const std::string quitAt2 = writeFile("quit.txt", "2 quit\n");
  // The menu ticks 60 times a second: a limit of 0 lets the script's quit end the run.
  const nlohmann::json unlimited =
      statsOf(run({"--headless", "--no-ads", "--frames", "0", "--script", quitAt2, "--prefs", prefs(), "--stats"}));
  // Two seconds at 60 ticks a second make 120 frames, and the bounds allow 5 either way.
  EXPECT_GE(unlimited.value("frames", 0), 115);  // two seconds of them, give or take the quit's frame
  EXPECT_LE(unlimited.value("frames", 0), 125);
  const nlohmann::json limited =
      statsOf(run({"--headless", "--no-ads", "--frames", "7", "--script", quitAt2, "--prefs", prefs(), "--stats"}));
  // Seven frames last about 0.12 s, so the limit ends this run long before the script's quit at 2
  // s.
  EXPECT_EQ(limited.value("frames", 0), 7);

  // The screenshot makes a headless run draw; the last run below leaves it out and must report no
  // draws.
  const Ran drawn = run({"--headless", "--no-ads", "--frames", "5", "--screenshot", (dir / "shot.png").string(),
                         "--prefs", prefs(), "--stats"});
  const nlohmann::json stats = statsOf(drawn);
  for (const char* field : {"frames", "runs", "scene", "distance_best", "coins_taken", "obstacles_placed",
                            "live_objects", "frame_ms_mean", "frame_ms_max", "draws", "first_draw_at", "started_at",
                            "early_frame_ms_median", "early_frame_ms_max", "scene_prepare_ms"})
    EXPECT_TRUE(stats.contains(field)) << field;
  // The default of -1 makes a missing field fail the checks below rather than pass as 0.
  const double firstDrawAt = stats.value("first_draw_at", -1.0), startedAt = stats.value("started_at", -1.0);
  EXPECT_GT(firstDrawAt, 0);
  EXPECT_LT(firstDrawAt, drawn.endedAt - drawn.startedAt) << "seconds since the game's start";
  EXPECT_GE(startedAt, drawn.startedAt) << "on this machine's steady clock";
  // started_at is a point on the clock and first_draw_at a length of time from it, so their sum
  // must fall before the moment the child was seen to end.
  EXPECT_LE(startedAt + firstDrawAt, drawn.endedAt);
  EXPECT_EQ(stats.value("first_draw_at", -1.0) > 0, stats.value("draws", 0) > 0);

  const nlohmann::json undrawn = statsOf(run({"--headless", "--no-ads", "--frames", "5", "--prefs", prefs(), "--stats"}));
  EXPECT_EQ(undrawn.value("draws", -1), 0);
  EXPECT_EQ(undrawn.value("first_draw_at", -1.0), 0) << "nothing drawn: no time";
}

}  // namespace
