#include "engine/core/random.h"

#include <algorithm>
#include <random>

namespace engine {

int Random::range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Lemire's multiply-and-shift with rejection: unbiased, one multiplication per draw in
  // almost every case. span fits in 32 bits because max > min.
  const std::uint64_t span =
      static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  const auto rejectBelow = static_cast<std::uint32_t>((std::uint64_t{1} << 32) % span);
  for (;;) {
    const std::uint64_t product = static_cast<std::uint64_t>(generator_()) * span;
    if (static_cast<std::uint32_t>(product) < rejectBelow) continue;
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(product >> 32));
  }
}

float Random::value01() {
  // The top 24 bits fill a float's mantissa exactly, so every step of 1/(2^24 - 1) is equally
  // likely, and both 0 and 1 can come out.
  constexpr float kScale = 1.0f / static_cast<float>((1u << 24) - 1);
  return static_cast<float>(generator_() >> 8) * kScale;
}

float Random::range(float min, float max) {
  // This form gives min and max exactly at the ends and cannot overflow for wide ranges; the
  // clamp catches the last-bit rounding in between.
  const float t = value01();
  const float v = min * (1.0f - t) + max * t;
  return std::clamp(v, std::min(min, max), std::max(min, max));
}

}  // namespace engine
