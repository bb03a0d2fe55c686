#pragma once
// A digest of a running game's state: the clocks, the random draws to come, the saved
// progress and every object's name, tag, active and asleep flags and transform, in the order
// of the tree (the roots awake, then those asleep).
// Two runs that go the same way frame for frame have the same digest at every frame; the first
// frame whose digests differ is where they parted. Cheap enough to take at every frame of a
// test run (it reads every object once).

#include <cstdint>

namespace engine {

class Engine;

uint64_t stateDigest(Engine& engine);

}  // namespace engine
