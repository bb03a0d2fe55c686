#pragma once
// Registers every component type of the game with the engine's registry, so scenes and
// templates can name them.
namespace game {
void registerGameComponents();
}
