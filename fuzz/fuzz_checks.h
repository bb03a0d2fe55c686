#pragma once
// What every fuzz target checks besides the sanitizers' own findings: a message about bad
// input stays a line of readable length, whatever the input (a name of megabytes, a value
// nested a hundred thousand deep), and a property that fails stops the run with its input.

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

// Longer than any message the game writes about bad data (a file, an object's path, a
// component, a field, a short quote of the value, the first failure down a template chain).
constexpr size_t kLongestMessage = 2000;

[[noreturn]] inline void fail(const std::string& what) {
  std::fprintf(stderr, "fuzz: %s\n", what.c_str());
  std::abort();
}

inline void checkMessage(const std::string& message) {
  if (message.size() > kLongestMessage)
    fail("a message of " + std::to_string(message.size()) + " bytes: " + message.substr(0, 300));
  if (message.find('\n') != std::string::npos) fail("a message of more than one line: " + message.substr(0, 300));
}

}  // namespace fuzz
