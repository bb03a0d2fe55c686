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

AdRequest::Builder& AdRequest::Builder::addKeyword(std::string keyword) {
  request_.keywords.push_back(std::move(keyword));
  return *this;
}

}  // namespace adnet
