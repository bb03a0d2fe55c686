/*
 * Turns an advert format into a fixed lower-case word, or "unknown" for a value outside the enum.
 */
#include "adnet/ad_types.h"

namespace adnet {

const char* formatName(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial:
      return "interstitial";
    case AdFormat::Rewarded:
      return "rewarded";
    case AdFormat::Banner:
      return "banner";
  }
  return "unknown";
}

}  // namespace adnet
