#pragma once
// Easing curves for tweens: map linear progress t in 0..1 to eased progress.
// Every curve gives exactly 0 at t = 0 and exactly 1 at t = 1; Back and Elastic overshoot
// (leave 0..1) on the way. Tweens use Ease::OutQuad unless told otherwise (kDefaultEase).

#include <string>

namespace engine {

enum class Ease {
  Linear,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InSine, OutSine, InOutSine,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

// The ease a tween gets when neither it nor its sequence names one.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Number of Ease values, for tables that list them all.
inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// Eased progress for linear progress t; t is clamped to 0..1 first.
float evaluate(Ease ease, float t);

// Parses the enumerator's own name ("Linear", "OutBack", "InOutSine"), case-sensitive, as
// written in data files. Returns false (and leaves `out` alone) for an unknown name.
bool parseEase(const std::string& name, Ease& out);

// The enumerator's name, e.g. "OutBack": for logs and error messages.
const char* easeName(Ease ease);

}  // namespace engine
