#pragma once
// Uniform random draws for one running game, reproducible from a seed: the same seed gives
// the same draws on any standard library (the generator is fixed and the mapping to ranges is
// our own, not a library distribution's).

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  void seed(std::uint32_t seed) { generator_.seed(seed); }

  // minInclusive .. maxExclusive - 1; minInclusive when the range is empty.
  int range(int minInclusive, int maxExclusive);
  // min .. max, both ends included.
  float range(float min, float max);
  // 0 .. 1, both ends included.
  float value01();

  // The next raw draw, without taking it: two generators that will draw the same agree on it.
  std::uint32_t peek() const {
    std::mt19937 copy = generator_;
    return copy();
  }

 private:
  std::mt19937 generator_;
};

}  // namespace engine
