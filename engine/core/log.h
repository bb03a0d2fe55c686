#pragma once
// Diagnostic log: one line per call. The game's fixed diagnostic texts are information; bad
// data, missing files and refused actions are warnings; what stops a part of the game from
// working at all is an error.
//
// Where lines go:
// - the log file (openFile), every line, with the seconds since start and its level; the file
//   is kept under a size cap: past it the file is moved to `<file>.1` (the one before that is
//   dropped) and a fresh one begins;
// - the terminal (stderr): warnings and errors only, every line when verbose, none when quiet;
// - the capture, for tests: every line's text while it is on.
// Thread-safe: advert callbacks log from their own thread.

#include <cstddef>
#include <string>
#include <vector>

namespace engine::log {

enum class Level { Info, Warning, Error };

void info(const std::string& line);
void warn(const std::string& line);
void error(const std::string& line);
void write(Level level, const std::string& line);

// Quiet: nothing reaches the terminal (the file and the capture still get every line).
void setQuiet(bool quiet);
bool quiet();
// Verbose: information lines reach the terminal too.
void setVerbose(bool verbose);
// What every line on the terminal begins with (the program's name: "updraft: "); none by
// default. The file and the capture keep the lines as they are.
void setTerminalPrefix(const std::string& prefix);

// The log file: appended to, created (with its folder) when missing. Only a regular file is
// opened (a FIFO or a device there is left alone, and the open never waits), and a symbolic
// link there is not followed. False, with a warning on the terminal, when it cannot be
// opened; a write that fails later (a full disk, a file-size limit) is said once and ends the
// file. The game then logs to the terminal alone.
constexpr size_t kDefaultMaxFileBytes = 1 << 20;
bool openFile(const std::string& path, size_t maxBytes = kDefaultMaxFileBytes);

// Where a log named `name` goes beside `dataFile` (the saved progress): in its folder, when
// that file is ours (a regular file, or nothing yet) and the folder is a folder of ours (made
// when missing; owned by this user and writable by no other). "" when not: a path such as
// /dev/null or a shared folder like /tmp is no place for our files.
std::string fileBeside(const std::string& dataFile, const std::string& name);
void closeFile();
std::string filePath();  // empty while no file is open

// Capture: while on, every line's text is also kept in memory, for tests.
struct Entry {
  Level level;
  std::string text;
};
void startCapture();
std::vector<std::string> captured();
std::vector<Entry> capturedEntries();
void stopCapture();
bool contains(const std::string& line);  // any captured line equal to `line`

}  // namespace engine::log
