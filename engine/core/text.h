#pragma once
// Small text helpers shared by the modules.

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace engine::text {

// ASCII lower case (key names, tags in markup): the same on every locale.
inline std::string lowerCase(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The longest name a message shows whole.
constexpr size_t kShownNameBytes = 80;

// A name from data or from a file (a key, a type, a template, a sprite, a path) as a message
// shows it: whole when it is short, else its start and its length, so a name of any size
// makes a message of a few lines. Never cuts a UTF-8 character in two.
inline std::string shownName(std::string_view name, size_t most = kShownNameBytes) {
  if (name.size() <= most) return std::string(name);
  size_t cut = most > 24 ? most - 24 : most;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;  // a continuation byte
  return std::string(name.substr(0, cut)) + "... (" + std::to_string(name.size()) + " bytes)";
}

}  // namespace engine::text
