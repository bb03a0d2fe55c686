#include "engine/motion/easing.h"

// Only the curves: the rest of tweeny (its own tween objects) is not used.
#include <tweeny/easing.h>

namespace engine {

namespace {

constexpr const char* kEaseNames[kEaseCount] = {
    "Linear",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InSine", "OutSine", "InOutSine",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InBack", "OutBack", "InOutBack",
    "InElastic", "OutElastic", "InOutElastic",
    "InBounce", "OutBounce", "InOutBounce",
};

// The curves themselves are tweeny's (the standard set of ease-in/out polynomials, sine,
// exponential, circular, back, elastic and bounce), run from 0 to 1.
template <class Curve>
float run(const Curve& curve, float t) {
  return curve.run(t, 0.0f, 1.0f);
}

float curve(Ease ease, float t) {
  using E = tweeny::easing;
  switch (ease) {
    case Ease::Linear: return run(E::linear, t);
    case Ease::InQuad: return run(E::quadraticIn, t);
    case Ease::OutQuad: return run(E::quadraticOut, t);
    case Ease::InOutQuad: return run(E::quadraticInOut, t);
    case Ease::InCubic: return run(E::cubicIn, t);
    case Ease::OutCubic: return run(E::cubicOut, t);
    case Ease::InOutCubic: return run(E::cubicInOut, t);
    case Ease::InQuart: return run(E::quarticIn, t);
    case Ease::OutQuart: return run(E::quarticOut, t);
    case Ease::InOutQuart: return run(E::quarticInOut, t);
    case Ease::InSine: return run(E::sinusoidalIn, t);
    case Ease::OutSine: return run(E::sinusoidalOut, t);
    case Ease::InOutSine: return run(E::sinusoidalInOut, t);
    case Ease::InExpo: return run(E::exponentialIn, t);
    case Ease::OutExpo: return run(E::exponentialOut, t);
    case Ease::InOutExpo: return run(E::exponentialInOut, t);
    case Ease::InCirc: return run(E::circularIn, t);
    case Ease::OutCirc: return run(E::circularOut, t);
    case Ease::InOutCirc: return run(E::circularInOut, t);
    case Ease::InBack: return run(E::backIn, t);
    case Ease::OutBack: return run(E::backOut, t);
    case Ease::InOutBack: return run(E::backInOut, t);
    case Ease::InElastic: return run(E::elasticIn, t);
    case Ease::OutElastic: return run(E::elasticOut, t);
    case Ease::InOutElastic: return run(E::elasticInOut, t);
    case Ease::InBounce: return run(E::bounceIn, t);
    case Ease::OutBounce: return run(E::bounceOut, t);
    case Ease::InOutBounce: return run(E::bounceInOut, t);
  }
  return t;
}

}  // namespace

float evaluate(Ease ease, float t) {
  // Pinned ends: the exponential curves are 2^(10(t-1)) without a special case, so they would
  // start at 0.001 and stop at 0.999, and a tween must land exactly on its target.
  if (!(t > 0.0f)) return 0.0f;  // also catches NaN
  if (t >= 1.0f) return 1.0f;
  return curve(ease, t);
}

bool parseEase(const std::string& name, Ease& out) {
  for (int i = 0; i < kEaseCount; ++i) {
    if (name == kEaseNames[i]) {
      out = static_cast<Ease>(i);
      return true;
    }
  }
  return false;
}

const char* easeName(Ease ease) {
  int i = static_cast<int>(ease);
  return (i >= 0 && i < kEaseCount) ? kEaseNames[i] : "?";
}

}  // namespace engine
