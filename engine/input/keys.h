#pragma once
// The engine's names for keyboard keys. Every backend translates its own key codes to these
// (and drops keys that have none), so game code, scripts and tests name keys the same way on
// every platform. Names compare without regard to case.
//
//   letters "A" .. "Z", digits "0" .. "9",
//   "Left", "Right", "Up", "Down", "Space", "Enter", "Escape", "Tab", "Backspace", "Delete"

#include <string_view>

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

}  // namespace engine::keys
