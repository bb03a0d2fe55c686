#pragma once
// The game's one random generator. Seed it once (the command line's --seed, or a test) and
// every draw after that is the same on every run and every platform: the generator is
// std::mt19937, whose output the C++ standard fixes, and the draws below are computed here
// rather than by the standard library's distributions, which differ between libraries.
// Main thread only. Before any seed() call the generator uses mt19937's default seed.

#include <cstdint>

namespace engine::random {

void seed(std::uint32_t seed);

// Uniform integer in [minInclusive, maxExclusive). Returns minInclusive when
// maxExclusive <= minInclusive.
int range(int minInclusive, int maxExclusive);

// Uniform float between min and max, both ends included (min > max is allowed: the result
// lies between them). Pass floats: range(0.0, 1.0) with doubles is ambiguous on purpose.
float range(float min, float max);

// Uniform float in [0, 1], both ends included.
float value01();

}  // namespace engine::random
