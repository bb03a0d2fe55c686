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
// makes a message of a few lines. Never cuts a UTF-8 character in two. Control characters
// are written as escapes (\n, \t, \x1b), so a name from a file can never break a message
// into lines or forge a line of its own in the log.
inline std::string shownName(std::string_view name, size_t most = kShownNameBytes) {
  std::string_view kept = name;
  std::string tail;
  if (name.size() > most) {
    size_t cut = most > 24 ? most - 24 : most;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;  // a continuation byte
    kept = name.substr(0, cut);
    tail = "... (" + std::to_string(name.size()) + " bytes)";
  }
  std::string out;
  out.reserve(kept.size() + tail.size());
  for (const char c : kept) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      static const char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out + tail;
}

}  // namespace engine::text
