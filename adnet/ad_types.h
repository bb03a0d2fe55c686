#pragma once
// Value types of the advertising SDK: requests, errors, rewards, banner sizes and the
// per-adapter status reported by initialisation.

#include <functional>
#include <string>
#include <vector>

namespace adnet {

// Identifies one advert object within its network (1, 2, 3... in creation order).
using AdId = int;

enum class AdFormat { Interstitial, Rewarded, Banner };
const char* formatName(AdFormat format);

// What a load asks for: AdRequest{} is the default request, the only one the game sends.
// Keywords narrow what a network may serve.
struct AdRequest {
  std::vector<std::string> keywords;
};

enum class AdErrorCode {
  NoFill,          // the network had no advert to serve (the fill-rate draw failed)
  InvalidRequest,  // unknown ad-unit id for this format
  NotReady,        // show() on an advert that is not loaded
  AlreadyShowing,  // show() while another full-screen advert is on screen
  Internal,        // anything else (scripted failures use it by default)
};

struct AdError {
  AdErrorCode code = AdErrorCode::Internal;
  std::string message;
};

// Reported by a rewarded advert watched to the end.
struct Reward {
  std::string type;
  double amount = 0;
};

// Banner size in density-independent points; the overlay scales it to the screen's width.
struct AdSize {
  int width = 320;
  int height = 50;
  static constexpr AdSize banner() { return {320, 50}; }
  constexpr bool operator==(const AdSize&) const = default;
};

enum class AdPosition { Top, Bottom };

// Mediation adapter states as the SDK reports them: 0 not ready, 1 ready. Other values may
// come from a scripted network; callers should treat them as "unknown".
enum class AdapterState : int { NotReady = 0, Ready = 1 };

struct AdapterStatus {
  std::string name;
  AdapterState state = AdapterState::NotReady;
  std::string description;
};

// Everything initialisation reports: one entry per adapter, in the configured order.
struct StartupStatus {
  std::vector<AdapterStatus> adapters;
};

using StartupCallback = std::function<void(const StartupStatus&)>;

}  // namespace adnet
