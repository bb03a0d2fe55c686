#pragma once
// The game's stand-in advertising network. It serves our own house adverts:
//   - loads succeed with the configured fill rate after a latency drawn between the
//     configured bounds (seconds on the network's clock), from a random source of the game's
//     kind seeded with the game's seed (setSeed), so the same seed and the same calls give the
//     same outcomes;
//   - interstitials are paced (ad_pacing.h): an interstitial that must wait is not ready;
//   - a load for an ad-unit id that is not the configured one for its format fails
//     (InvalidRequest), as a real network refuses a wrong id;
//   - show() puts a card up on overlay(): opening is reported when it appears, the reward
//     when the rewarded countdown ends, closed when the player presses ×;
//   - initialisation reports the configured adapters after the shortest load latency; for an
//     application id that is not the configured one it logs the mismatch and reports every
//     adapter not ready (a real network would not serve that app either).
//
// Threads: EVERY handler (init, loaded, failed, opening, reward, closed, failed to show) runs
// on the network's one worker thread, as a real SDK's may; events of one advert arrive in the
// order they happened. The overlay is main-thread only (see ad_overlay.h), and so are all
// calls on the network and its adverts.
//
// Or, with Delivery::MainLoop (the browser, where a thread needs a cross-origin isolated
// page), no thread at all: the handlers that are due run inside deliverDue(), which the
// engine bridge calls at the start of every frame; the same events in the same order, only
// at the first frame after they are due.
//
// Typical set-up in the app:
//   auto loaded = adnet::loadAdConfig();   // assets/ads.json
//   if (!loaded.ok()) engine::log::info(loaded.error);   // and run without adverts
//   else adnet::setNetwork(std::make_shared<adnet::SimulatedNetwork>(loaded.config));

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "adnet/ad_config.h"
#include "adnet/ad_network.h"

namespace adnet {

namespace detail {
class SimulatedCore;
}

class SimulatedNetwork final : public AdNetwork {
 public:
  enum class Delivery {
    WorkerThread,  // handlers run on the network's own thread
    MainLoop,      // handlers run inside deliverDue(), on the main thread
  };

  // Starts the worker thread (WorkerThread delivery).
  explicit SimulatedNetwork(AdConfig config, Delivery delivery = Delivery::WorkerThread);
  // Shuts down (joins the worker).
  ~SimulatedNetwork() override;

  void initialize(const std::string& applicationId, StartupCallback onComplete) override;
  std::unique_ptr<InterstitialAd> createInterstitial(const std::string& adUnitId) override;
  std::unique_ptr<RewardedAd> createRewarded(const std::string& adUnitId) override;
  std::unique_ptr<BannerView> createBanner(const std::string& adUnitId, AdSize size,
                                           AdPosition position) override;
  AdOverlay* overlay() override;
  // Drops every event not yet delivered and joins the worker. Idempotent.
  void shutdown() override;
  // MainLoop delivery: runs every handler due by now, in order. Nothing with WorkerThread.
  void deliverDue() override;
  // The same as of a given moment (a test steps time with it).
  void deliverDueAt(std::chrono::steady_clock::time_point now);
  Delivery delivery() const { return delivery_; }

  // Restarts the fill-rate and latency draws (the configuration gives the first seed; the app
  // gives the game's).
  void setSeed(std::uint32_t seed);
  // The clock the latencies, the main-loop delivery and the pacing count on (the steady clock
  // until set). Set it before any advert is made.
  void setClock(std::function<std::chrono::steady_clock::time_point()> clock);
  // Where the pacing keeps its count of breaks between launches. Main thread, before any
  // advert is asked about.
  void setPacingMemory(PacingMemory memory);
  int interstitialBreaksSeen() const;
  const AdConfig& config() const;

 private:
  std::shared_ptr<detail::SimulatedCore> core_;
  Delivery delivery_;
  std::thread worker_;
};

}  // namespace adnet
