#pragma once
// The advertising SDK as the game sees it: one network object that initialises, and creates
// interstitial, rewarded and banner adverts for ad-unit ids. Two networks implement it:
// SimulatedNetwork (the game's stand-in, with house adverts drawn by an AdOverlay) and
// ScriptedNetwork (for tests, driven by hand).
//
// All calls on the main thread. Handlers the game attaches may run on another thread; see
// advert.h.

#include <memory>
#include <string>

#include "adnet/ad_types.h"
#include "adnet/banner_view.h"
#include "adnet/interstitial_ad.h"
#include "adnet/rewarded_ad.h"

namespace adnet {

class AdOverlay;

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;

  // Starts the SDK for the advertising account `applicationId`; `onComplete` later receives
  // the status of every mediation adapter.
  virtual void initialize(const std::string& applicationId, StartupCallback onComplete) = 0;

  virtual std::unique_ptr<InterstitialAd> createInterstitial(const std::string& adUnitId) = 0;
  virtual std::unique_ptr<RewardedAd> createRewarded(const std::string& adUnitId) = 0;
  virtual std::unique_ptr<BannerView> createBanner(const std::string& adUnitId, AdSize size,
                                                   AdPosition position) = 0;

  // The cards this network puts on screen, or nullptr when it shows nothing (ScriptedNetwork).
  // The app's frame loop drives it; see ad_overlay.h for where each call belongs.
  virtual AdOverlay* overlay() { return nullptr; }

  // For a network that delivers its events on the main loop rather than from a thread of its
  // own: runs the handlers that are due. The engine bridge calls it at the start of every
  // frame; networks with a thread (or driven by hand) do nothing.
  virtual void deliverDue() {}

  // Stops delivering events and joins any thread of the network. Adverts still held keep
  // working as inert objects (their loads never complete). Also done by the destructor.
  virtual void shutdown() {}

 protected:
  static std::unique_ptr<InterstitialAd> makeInterstitial(std::shared_ptr<detail::AdSlot> slot,
                                                          std::shared_ptr<detail::AdDriver> driver);
  static std::unique_ptr<RewardedAd> makeRewarded(std::shared_ptr<detail::AdSlot> slot,
                                                  std::shared_ptr<detail::AdDriver> driver);
  static std::unique_ptr<BannerView> makeBanner(std::shared_ptr<detail::AdSlot> slot,
                                                std::shared_ptr<detail::AdDriver> driver);
};

// The process-wide network the game's advert service uses. Empty until the app (or a test)
// sets one; setting another (or nullptr) releases the previous one, which shuts it down
// when nothing else holds it. Thread-safe, but meant for start-up and tear-down.
std::shared_ptr<AdNetwork> network();
void setNetwork(std::shared_ptr<AdNetwork> network);

}  // namespace adnet
