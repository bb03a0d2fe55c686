#include "adnet/ad_pacing.h"

namespace adnet {

InterstitialPacer::InterstitialPacer(AdPacing rules, PacingMemory memory)
    : rules_(rules), memory_(std::move(memory)) {
  if (memory_.read) breaks_ = memory_.read();
}

bool InterstitialPacer::allows(AdId ad, double now) {
  if (ad != lastAsked_) {
    lastAsked_ = ad;
    // Counted up to the free breaks only: after them the count has nothing more to say.
    freeBreak_ = breaks_ < rules_.interstitialFreeBreaks;
    if (freeBreak_) {
      ++breaks_;
      if (memory_.write) memory_.write(breaks_);
    }
  }
  if (freeBreak_) return false;
  return !anyShown_ || now - lastShown_ >= rules_.interstitialSecondsApart;
}

void InterstitialPacer::shown(double now) {
  anyShown_ = true;
  lastShown_ = now;
}

}  // namespace adnet
