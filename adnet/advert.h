#pragma once
// What every advert object offers: a load with a request, a readiness query, show, destroy,
// and the load outcome handlers. InterstitialAd, RewardedAd and BannerView build on it.
//
// Threads: call every method on the main thread. Handlers run on the network's own thread
// (SimulatedNetwork: its worker; ScriptedNetwork: the test's choice), so a handler should
// only record what happened (set an atomic flag) and let the main thread act on it.
//
// Lifetime: an advert is owned by whoever created it (a std::unique_ptr from AdNetwork).
// Destroying it, or releasing the pointer, detaches its handlers at once: an event still on
// its way is dropped, so a handler never runs after destroy() returned.

#include <functional>
#include <memory>
#include <string>

#include "adnet/ad_types.h"

namespace adnet {

namespace detail {
class AdSlot;
class AdDriver;
}  // namespace detail

class Advert {
 public:
  Advert(const Advert&) = delete;
  Advert& operator=(const Advert&) = delete;

  AdId id() const;
  AdFormat format() const;
  const std::string& adUnitId() const;

  void setOnLoaded(std::function<void()> handler);
  void setOnFailedToLoad(std::function<void(const AdError&)> handler);

  // Starts a load; the outcome arrives later as loaded or failed-to-load. Ignored while a load
  // is in flight, while loaded or showing, and after destroy().
  void load(const AdRequest& request = AdRequest());
  // True between the loaded event and show(), while the network would show it now (a
  // network that paces its adverts answers false while one is due to wait). A shown advert is
  // spent (load it again or, as a real SDK expects, create a new one).
  bool isLoaded() const;
  bool isDestroyed() const;
  // Idempotent; also done by the destructor.
  void destroy();

 protected:
  Advert(std::shared_ptr<detail::AdSlot> slot, std::shared_ptr<detail::AdDriver> driver);
  ~Advert();
  void requestShow();
  void requestHide();
  detail::AdSlot& slot() const { return *slot_; }

 private:
  std::shared_ptr<detail::AdSlot> slot_;
  std::shared_ptr<detail::AdDriver> driver_;
};

}  // namespace adnet
