/*
 * Keeps the process-wide network behind a mutex, and wraps a slot and a driver into the advert
 * objects that networks hand out. network() and setNetwork() share g_network, while the three make
 * functions touch no shared state and move their arguments into the new object.
 */
#include "adnet/ad_network.h"

#include <mutex>
#include <utility>

namespace adnet {
namespace {
std::mutex g_mutex;
std::shared_ptr<AdNetwork> g_network;
}  // namespace

std::unique_ptr<InterstitialAd> AdNetwork::makeInterstitial(
    std::shared_ptr<detail::AdSlot> slot, std::shared_ptr<detail::AdDriver> driver) {
  return std::unique_ptr<InterstitialAd>(new InterstitialAd(std::move(slot), std::move(driver)));
}

std::unique_ptr<RewardedAd> AdNetwork::makeRewarded(std::shared_ptr<detail::AdSlot> slot,
                                                    std::shared_ptr<detail::AdDriver> driver) {
  return std::unique_ptr<RewardedAd>(new RewardedAd(std::move(slot), std::move(driver)));
}

std::unique_ptr<BannerView> AdNetwork::makeBanner(std::shared_ptr<detail::AdSlot> slot,
                                                  std::shared_ptr<detail::AdDriver> driver) {
  return std::unique_ptr<BannerView>(new BannerView(std::move(slot), std::move(driver)));
}

// Returns a copy of the pointer, so the caller's network stays alive even if setNetwork() replaces
// it meanwhile; null while none is set.
std::shared_ptr<AdNetwork> network() {
  std::lock_guard lock(g_mutex);
  return g_network;
}

void setNetwork(std::shared_ptr<AdNetwork> next) {
  std::shared_ptr<AdNetwork> previous;
  {
    std::lock_guard lock(g_mutex);
    previous = std::exchange(g_network, std::move(next));
  }
  // Released outside the lock: its shutdown joins a thread whose handlers may call network().
}

}  // namespace adnet
