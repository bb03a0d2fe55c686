#pragma once
// Small text helpers shared by the modules.

#include <cctype>
#include <string>

namespace engine::text {

// ASCII lower case (key names, tags in markup): the same on every locale.
inline std::string lowerCase(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace engine::text
