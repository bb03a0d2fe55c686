#include "adnet/simulated_network.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <vector>

#include "adnet/ad_overlay.h"
#include "adnet/ad_slot.h"
#include "engine/log.h"

namespace adnet::detail {

// Shared by the network object, its worker thread and every advert it made, so an advert
// that outlives the network (or a job that outlives an advert) never dangles.
//
// Locks: a job runs outside m_mutex, and a handler may call back into the network (load
// again, say), so the only order ever taken is slot lock → m_mutex.
class SimulatedCore final : public AdDriver {
 public:
  using Clock = std::chrono::steady_clock;

  explicit SimulatedCore(AdConfig config) : m_config(std::move(config)), m_rng(m_config.seed) {}

  const AdConfig& config() const { return m_config; }
  AdOverlay& overlay() { return m_overlay; }
  AdId nextId() { return ++m_lastId; }

  void setSeed(std::uint32_t seed) {
    std::lock_guard lock(m_mutex);
    m_rng.seed(seed);
  }

  // Queues `job` to run on the worker after `delaySeconds`; dropped once stopped.
  void post(double delaySeconds, std::function<void()> job) {
    const auto due = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(std::max(0.0, delaySeconds)));
    {
      std::lock_guard lock(m_mutex);
      if (m_stopping) return;
      m_jobs.push_back({due, m_order++, std::move(job)});
      std::push_heap(m_jobs.begin(), m_jobs.end(), Job::later);
    }
    m_wake.notify_one();
  }

  void run() {
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
      if (m_jobs.empty()) {
        m_wake.wait(lock);
        continue;
      }
      const auto due = m_jobs.front().due;
      if (Clock::now() < due) {
        m_wake.wait_until(lock, due);
        continue;
      }
      std::pop_heap(m_jobs.begin(), m_jobs.end(), Job::later);
      auto job = std::move(m_jobs.back().run);
      m_jobs.pop_back();
      lock.unlock();
      job();
      job = nullptr;  // what it captured goes before the lock is taken again
      lock.lock();
    }
  }

  void stop() {
    std::vector<Job> dropped;
    {
      std::lock_guard lock(m_mutex);
      m_stopping = true;
      dropped.swap(m_jobs);
    }
    m_wake.notify_all();
    // `dropped` dies here, outside the lock: a queued init callback may own adverts.
  }

  bool stopped() const {
    std::lock_guard lock(m_mutex);
    return m_stopping;
  }

  void initialize(const std::string& applicationId, InitializationCallback onComplete) {
    InitializationStatus status{m_config.adapters};
    if (applicationId != m_config.applicationId) {
      engine::log::info("adnet: application id `" + applicationId + "` is not this app's");
      for (AdapterStatus& adapter : status.adapters) {
        adapter.state = AdapterState::NotReady;
        adapter.description = "Unknown application id";
      }
    }
    post(m_config.loadLatencyMin, [onComplete = std::move(onComplete), status] {
      if (onComplete) onComplete(status);
    });
  }

  void load(const std::shared_ptr<AdSlot>& slot, const AdRequest&) override {
    if (stopped() || !slot->beginLoad()) return;
    const std::string& expected = expectedUnit(slot->format());
    AdError error{AdErrorCode::NoFill, "No fill: no house advert for " + slot->adUnitId()};
    bool filled = false;
    double latency = 0;
    {
      std::lock_guard lock(m_mutex);
      filled = std::uniform_real_distribution<double>(0, 1)(m_rng) < m_config.fillRate;
      const double low = m_config.loadLatencyMin;
      latency = std::uniform_real_distribution<double>(
          low, std::max(low, m_config.loadLatencyMax))(m_rng);
    }
    if (slot->adUnitId() != expected) {
      filled = false;
      error = {AdErrorCode::InvalidRequest, "Invalid request: `" + slot->adUnitId() +
                                                "` is not this app's " +
                                                formatName(slot->format()) + " ad unit"};
      engine::log::info("adnet: " + error.message);
    }
    std::weak_ptr<AdSlot> weak = slot;
    post(latency, [weak, filled, error] {
      if (auto s = weak.lock()) filled ? s->deliverLoaded() : s->deliverFailedToLoad(error);
    });
  }

  void show(const std::shared_ptr<AdSlot>& slot) override {
    if (stopped() || slot->isDestroyed()) return;
    if (slot->format() == AdFormat::Banner) {
      showBanner(slot);
      return;
    }
    if (m_overlay.isShowing() || !slot->beginShow()) {
      refuseShow(slot);
      return;
    }
    const std::weak_ptr<AdSlot> weak = slot;
    CardHandlers handlers;
    handlers.opened = [this, weak] { postEvent(weak, [](AdSlot& s) { s.deliverOpening(); }); };
    handlers.closed = [this, weak] { postEvent(weak, [](AdSlot& s) { s.deliverClosed(); }); };
    auto alive = [weak] {
      const auto s = weak.lock();
      return s && !s->isDestroyed();
    };
    if (slot->format() == AdFormat::Interstitial) {
      m_overlay.showInterstitial(pickCard(m_config.interstitialCards, m_nextInterstitial),
                                 std::move(handlers), alive);
      return;
    }
    handlers.rewardEarned = [this, weak, reward = m_config.reward] {
      postEvent(weak, [reward](AdSlot& s) { s.deliverEarnedReward(reward); });
    };
    m_overlay.showRewarded(pickCard(m_config.rewardedCards, m_nextRewarded),
                           m_config.rewardedCountdown, std::move(handlers), alive);
  }

  void hide(const std::shared_ptr<AdSlot>& slot) override { slot->setWantsVisible(false); }

  // The overlay polls the slot, so a destroyed advert's card or banner simply vanishes; there
  // is nothing to undo here (and this may run on whichever thread released the advert).
  void destroyed(const std::shared_ptr<AdSlot>&) override {}

 private:
  struct Job {
    Clock::time_point due;
    std::uint64_t order;  // ties keep posting order
    std::function<void()> run;
    static bool later(const Job& a, const Job& b) {
      return a.due != b.due ? a.due > b.due : a.order > b.order;
    }
  };

  const std::string& expectedUnit(AdFormat format) const {
    switch (format) {
      case AdFormat::Interstitial:
        return m_config.adUnits.interstitial;
      case AdFormat::Rewarded:
        return m_config.adUnits.rewarded;
      case AdFormat::Banner:
        break;
    }
    return m_config.adUnits.banner;
  }

  void postEvent(std::weak_ptr<AdSlot> weak, std::function<void(AdSlot&)> event) {
    post(0, [weak = std::move(weak), event = std::move(event)] {
      if (auto s = weak.lock()) event(*s);
    });
  }

  void refuseShow(const std::shared_ptr<AdSlot>& slot) {
    const bool busy = m_overlay.isShowing();
    const AdError error{busy ? AdErrorCode::AlreadyShowing : AdErrorCode::NotReady,
                        busy ? "Another advert is on screen" : "The advert is not loaded"};
    engine::log::info(std::string("adnet: ") + formatName(slot->format()) +
                      " not shown: " + error.message);
    if (slot->format() != AdFormat::Rewarded) return;
    postEvent(slot, [error](AdSlot& s) { s.deliverFailedToShow(error); });
  }

  void showBanner(const std::shared_ptr<AdSlot>& slot) {
    slot->setWantsVisible(true);
    BannerSpec banner;
    if (!m_config.banners.empty())
      banner.look = m_config.banners[m_nextBanner++ % m_config.banners.size()];
    banner.size = slot->bannerSize();
    banner.position = slot->bannerPosition();
    const std::weak_ptr<AdSlot> weak = slot;
    banner.onScreen = [weak] {
      const auto s = weak.lock();
      return s && s->isOnScreen();
    };
    m_overlay.showBanner(std::move(banner));
  }

  static HouseAdCard pickCard(const std::vector<HouseAdCard>& cards, size_t& next) {
    if (cards.empty()) return HouseAdCard{"Updraft", "Climb higher than ever", "Play", "\u2605"};
    return cards[next++ % cards.size()];
  }

  const AdConfig m_config;
  std::atomic<AdId> m_lastId{0};

  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  std::vector<Job> m_jobs;  // a heap ordered by Job::later; guarded by m_mutex
  std::uint64_t m_order = 0;
  bool m_stopping = false;
  std::mt19937 m_rng;  // guarded by m_mutex

  // Main thread only.
  AdOverlay m_overlay;
  size_t m_nextInterstitial = 0, m_nextRewarded = 0, m_nextBanner = 0;
};

}  // namespace adnet::detail

namespace adnet {

SimulatedNetwork::SimulatedNetwork(AdConfig config)
    : m_core(std::make_shared<detail::SimulatedCore>(std::move(config))) {
  m_worker = std::thread([core = m_core] { core->run(); });
}

SimulatedNetwork::~SimulatedNetwork() { shutdown(); }

void SimulatedNetwork::shutdown() {
  m_core->stop();
  if (!m_worker.joinable()) return;
  // A handler that releases the last hold on the network lands here on the worker itself:
  // it cannot join itself, and it ends on its own once its job returns.
  if (m_worker.get_id() == std::this_thread::get_id()) {
    m_worker.detach();
  } else {
    m_worker.join();
  }
}

void SimulatedNetwork::initialize(const std::string& applicationId,
                                  InitializationCallback onComplete) {
  m_core->initialize(applicationId, std::move(onComplete));
}

std::unique_ptr<InterstitialAd> SimulatedNetwork::createInterstitial(const std::string& adUnitId) {
  auto slot = std::make_shared<detail::AdSlot>(m_core->nextId(), AdFormat::Interstitial, adUnitId);
  return makeInterstitial(std::move(slot), m_core);
}

std::unique_ptr<RewardedAd> SimulatedNetwork::createRewarded(const std::string& adUnitId) {
  auto slot = std::make_shared<detail::AdSlot>(m_core->nextId(), AdFormat::Rewarded, adUnitId);
  return makeRewarded(std::move(slot), m_core);
}

std::unique_ptr<BannerView> SimulatedNetwork::createBanner(const std::string& adUnitId, AdSize size,
                                                           AdPosition position) {
  auto slot = std::make_shared<detail::AdSlot>(m_core->nextId(), AdFormat::Banner, adUnitId, size,
                                               position);
  return makeBanner(std::move(slot), m_core);
}

AdOverlay* SimulatedNetwork::overlay() { return &m_core->overlay(); }
void SimulatedNetwork::setSeed(std::uint32_t seed) { m_core->setSeed(seed); }
const AdConfig& SimulatedNetwork::config() const { return m_core->config(); }

}  // namespace adnet
