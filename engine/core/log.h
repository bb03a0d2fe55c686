#pragma once
// Diagnostic log: one line per call, to stderr. The game's fixed diagnostic texts go here.
// Tests silence the output and can capture the lines to check them.
// Thread-safe: advert callbacks log from their own thread.

#include <string>
#include <vector>

namespace engine::log {

void info(const std::string& line);

// Quiet: lines are not written to stderr (captured lines are still kept).
void setQuiet(bool quiet);
bool quiet();

// Capture: while on, every line is also kept in memory, for tests.
void startCapture();
std::vector<std::string> captured();
void stopCapture();
bool contains(const std::string& line);  // any captured line equal to `line`

}  // namespace engine::log
