#pragma once
// The engine's names for keyboard keys. Every backend translates its own key codes to these
// (and drops keys that have none), so game code, scripts and tests name keys the same way on
// every platform. Names compare without regard to case.
//
//   letters "A" .. "Z", digits "0" .. "9",
//   "Left", "Right", "Up", "Down", "Space", "Enter", "Escape", "Tab", "Backspace", "Delete"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/core/text.h"

namespace engine::keys {

inline constexpr std::string_view kLeft = "Left";
inline constexpr std::string_view kRight = "Right";
inline constexpr std::string_view kUp = "Up";
inline constexpr std::string_view kDown = "Down";
inline constexpr std::string_view kSpace = "Space";
inline constexpr std::string_view kEnter = "Enter";
inline constexpr std::string_view kEscape = "Escape";
inline constexpr std::string_view kTab = "Tab";
inline constexpr std::string_view kBackspace = "Backspace";
inline constexpr std::string_view kDelete = "Delete";

inline constexpr std::string_view kNamed[] = {kLeft,  kRight, kUp,  kDown,      kSpace,
                                              kEnter, kEscape, kTab, kBackspace, kDelete};

// Whether `name` is one of the names above, in any case: a name no backend gives is a typo.
inline bool isKeyName(std::string_view name) {
  const std::string lower = text::lowerCase(std::string(name));
  if (lower.size() == 1) return (lower[0] >= 'a' && lower[0] <= 'z') || (lower[0] >= '0' && lower[0] <= '9');
  return std::any_of(std::begin(kNamed), std::end(kNamed),
                     [&](std::string_view known) { return lower == text::lowerCase(std::string(known)); });
}

}  // namespace engine::keys
