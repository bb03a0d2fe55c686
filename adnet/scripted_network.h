#pragma once
// A network for tests, driven by hand. Nothing happens on its own: a load stays in flight
// until the test completes or fails it, a shown advert stays up until the test opens it,
// pays its reward and closes it. It records every call made on it, so a test can assert
// "a new rewarded advert was created and loaded".
//
// Every driving call can deliver its event on ANOTHER thread (Delivery::OnOtherThread: the
// handler runs on a fresh std::thread that is joined before the call returns), to prove that
// the code under test hands SDK events over to its main thread properly.
//
// Typical use:
//   auto net = std::make_shared<adnet::ScriptedNetwork>();
//   adnet::setNetwork(net);
//   ... the game requests a rewarded advert ...
//   const adnet::AdId ad = net->latest(adnet::AdFormat::Rewarded);
//   net->completeLoad(ad);
//   ... the game shows it ...
//   net->open(ad);
//   net->earnReward(ad);
//   net->close(ad, adnet::ScriptedNetwork::Delivery::OnOtherThread);

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "adnet/ad_network.h"

namespace adnet {

namespace detail {
class ScriptedCore;
}

class ScriptedNetwork final : public AdNetwork {
 public:
  enum class CallKind { Initialize, Create, Load, Show, Hide, Destroy };
  struct Call {
    CallKind kind = CallKind::Create;
    AdId ad = 0;                     // 0 for Initialize
    std::optional<AdFormat> format;  // empty for Initialize
    std::string adUnitId;
    std::string applicationId;       // Initialize only
  };
  enum class Delivery { OnCaller, OnOtherThread };

  // `adapters` is what completeInitialization() reports.
  explicit ScriptedNetwork(std::vector<AdapterStatus> adapters = {});
  ~ScriptedNetwork() override;

  void initialize(const std::string& applicationId, StartupCallback onComplete) override;
  std::unique_ptr<InterstitialAd> createInterstitial(const std::string& adUnitId) override;
  std::unique_ptr<RewardedAd> createRewarded(const std::string& adUnitId) override;
  std::unique_ptr<BannerView> createBanner(const std::string& adUnitId, AdSize size,
                                           AdPosition position) override;

  // --- What was asked of the network, in order.
  std::vector<Call> calls() const;
  int count(CallKind kind, std::optional<AdFormat> format = std::nullopt) const;
  void clearCalls();

  // --- The adverts it made (they stay known after they are destroyed or released).
  AdId latest(AdFormat format) const;  // the newest of that format; 0 when none
  bool isLoading(AdId ad) const;
  bool isLoaded(AdId ad) const;
  bool isShowing(AdId ad) const;  // show() accepted and not yet closed
  bool isDestroyed(AdId ad) const;
  int pendingInitializations() const;

  // --- Driving. Each returns true when it delivered its event. It returns false and does
  // nothing when the advert is unknown or destroyed or its state does not fit the event:
  // completeLoad/failLoad need a load in flight; open/earnReward/close need a shown advert;
  // failToShow applies to any live advert (a shown one is spent by it).
  bool completeInitialization(Delivery delivery = Delivery::OnCaller);  // every pending one
  bool completeLoad(AdId ad, Delivery delivery = Delivery::OnCaller);
  bool failLoad(AdId ad, std::string message = "No fill", Delivery delivery = Delivery::OnCaller);
  bool open(AdId ad, Delivery delivery = Delivery::OnCaller);
  bool earnReward(AdId ad, Reward reward = {"coins", 1}, Delivery delivery = Delivery::OnCaller);
  bool failToShow(AdId ad, std::string message = "Failed to show",
                  Delivery delivery = Delivery::OnCaller);
  bool close(AdId ad, Delivery delivery = Delivery::OnCaller);

 private:
  std::shared_ptr<detail::ScriptedCore> core_;
};

}  // namespace adnet
