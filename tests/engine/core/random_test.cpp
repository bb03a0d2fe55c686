/*
 * Draws many numbers from one seeded generator and checks bounds, empty and reversed ranges,
 * spread and repeatability. The helpers drawInts and mixedSequence use the same global generator
 * as the tests, so a call to either moves the sequence on for whatever draws next. With fixed
 * seeds the statistical checks give the same verdict on every run, so a failure points to changed
 * code and not to chance.
 */
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <vector>

namespace {

engine::Random rnd;  // each test seeds it first

// Every value an integer range produced over many draws.
std::set<int> drawInts(int min, int maxExclusive, int draws) {
  std::set<int> seen;
  for (int i = 0; i < draws; ++i) seen.insert(rnd.range(min, maxExclusive));
  return seen;
}

TEST(Random, IntegerRangeIncludesTheLowerBoundAndExcludesTheUpper) {
  rnd.seed(1);
  std::set<int> all;
  for (int v = 10; v < 20; ++v) all.insert(v);
  EXPECT_EQ(drawInts(10, 20, 5000), all);  // 10..19, each seen, 20 never
  EXPECT_EQ(drawInts(-1, 1, 1000), (std::set<int>{-1, 0}));
  EXPECT_EQ(drawInts(7, 8, 100), (std::set<int>{7}));
}

TEST(Random, IntegerRangeWithMaxNotAboveMinReturnsMin) {
  rnd.seed(2);
  EXPECT_EQ(rnd.range(5, 5), 5);
  EXPECT_EQ(rnd.range(5, 3), 5);
  // The difference between these bounds does not fit in an int, so their order has to be decided
  // without subtracting them as ints.
  EXPECT_EQ(rnd.range(INT_MAX, INT_MIN), INT_MAX);
}

TEST(Random, IntegerRangeSpanningAllInts) {
  rnd.seed(3);
  bool negative = false, positive = false;
  for (int i = 0; i < 200; ++i) {
    // The width of this range is 2^32 - 1: too large for an int, but it fits in 32 unsigned bits.
    const int v = rnd.range(INT_MIN, INT_MAX);
    EXPECT_NE(v, INT_MAX);
    negative |= v < 0;
    positive |= v > 0;
  }
  EXPECT_TRUE(negative && positive);
}

TEST(Random, IntegerDrawsAreRoughlyUniform) {
  rnd.seed(4);
  std::vector<int> counts(6, 0);
  const int draws = 60000;
  for (int i = 0; i < draws; ++i) ++counts[static_cast<size_t>(rnd.range(0, 6))];
  // Each face is expected 10000 times and may be off by 1000. The standard deviation is about 91,
  // so an even generator stays far inside that.
  for (int c : counts) EXPECT_NEAR(c, draws / 6, draws / 60) << "a face came up far too often or rarely";
}

TEST(Random, FloatDrawsStayInsideTheirRange) {
  rnd.seed(5);
  float lo = 1, hi = 0, sum = 0;
  for (int i = 0; i < 20000; ++i) {
    const float t = rnd.value01();
    lo = std::min(lo, t);
    hi = std::max(hi, t);
    sum += t;
    const float r = rnd.range(-2.5f, 4.0f);
    ASSERT_GE(r, -2.5f);
    ASSERT_LE(r, 4.0f);
    const float reversed = rnd.range(3.0f, 1.0f);
    ASSERT_GE(reversed, 1.0f);
    ASSERT_LE(reversed, 3.0f);
  }
  EXPECT_GE(lo, 0.0f);
  EXPECT_LE(hi, 1.0f);
  EXPECT_LT(lo, 0.01f);
  EXPECT_GT(hi, 0.99f);
  EXPECT_NEAR(sum / 20000, 0.5f, 0.02f);
  EXPECT_EQ(rnd.range(2.0f, 2.0f), 2.0f);
}

// Draws of every kind, interleaved as the game would.
std::vector<float> mixedSequence(std::uint32_t seed) {
  rnd.seed(seed);
  std::vector<float> out;
  for (int i = 0; i < 50; ++i) {
    out.push_back(static_cast<float>(rnd.range(0, 1000)));
    out.push_back(rnd.range(-1.0f, 1.0f));
    out.push_back(rnd.value01());
  }
  return out;
}

TEST(Random, SameSeedGivesTheSameSequence) {
  const auto first = mixedSequence(42);
  mixedSequence(7);  // something else in between
  EXPECT_EQ(mixedSequence(42), first);
  EXPECT_NE(mixedSequence(43), first);
}

}  // namespace
