#include "adnet/simulated_network.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "adnet/ad_overlay.h"
#include "adnet/ad_pacing.h"
#include "adnet/ad_slot.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

namespace adnet::detail {

// Shared by the network object, its worker thread and every advert it made, so an advert
// that outlives the network (or a job that outlives an advert) never dangles.
//
// Locks: a job runs outside mutex_, and a handler may call back into the network (load
// again, say), so the only order ever taken is slot lock → mutex_.
class SimulatedCore final : public AdDriver {
 public:
  using Clock = std::chrono::steady_clock;

  explicit SimulatedCore(AdConfig config) : config_(std::move(config)), pacer_(config_.pacing) {
    rng_.seed(config_.seed);
  }

  const AdConfig& config() const { return config_; }
  AdOverlay& overlay() { return overlay_; }
  AdId nextId() { return ++lastId_; }

  void setSeed(std::uint32_t seed) {
    std::lock_guard lock(mutex_);
    rng_.seed(seed);
  }

  // The network's clock: the steady clock unless one is set (before any advert is made).
  void setClock(std::function<Clock::time_point()> clock) {
    std::lock_guard lock(mutex_);
    clock_ = std::move(clock);
  }
  Clock::time_point now() const {
    std::lock_guard lock(mutex_);
    return clock_ ? clock_() : Clock::now();
  }
  static double seconds(Clock::time_point t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); }

  // Main thread, before adverts are asked about.
  void setPacingMemory(PacingMemory memory) { pacer_ = InterstitialPacer(config_.pacing, std::move(memory)); }
  const InterstitialPacer& pacer() const { return pacer_; }

  // Queues `job` to run on the worker after `delaySeconds`; dropped once stopped.
  void post(double delaySeconds, std::function<void()> job) {
    const auto due = now() + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(std::max(0.0, delaySeconds)));
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      jobs_.push_back({due, order_++, std::move(job)});
      std::push_heap(jobs_.begin(), jobs_.end(), Job::later);
    }
    wake_.notify_one();
  }

  void run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
      if (jobs_.empty()) {
        wake_.wait(lock);
        continue;
      }
      const auto due = jobs_.front().due;
      const auto current = clock_ ? clock_() : Clock::now();
      if (current < due) {
        wake_.wait_until(lock, Clock::now() + (due - current));
        continue;
      }
      runFront(lock);
    }
  }

  // Takes the soonest job off the heap and runs it with the lock released (the job may add
  // more); the lock is held again when it returns.
  void runFront(std::unique_lock<std::mutex>& lock) {
    std::pop_heap(jobs_.begin(), jobs_.end(), Job::later);
    auto job = std::move(jobs_.back().run);
    jobs_.pop_back();
    lock.unlock();
    job();
    job = nullptr;  // what it captured goes before the lock is taken again
    lock.lock();
  }

  // Runs, on the calling thread, every job due by `now` (main-loop delivery).
  void runDue(Clock::time_point now) {
    std::unique_lock lock(mutex_);
    while (!stopping_ && !jobs_.empty() && jobs_.front().due <= now) {
      runFront(lock);
    }
  }

  void stop() {
    std::vector<Job> dropped;
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      dropped.swap(jobs_);
    }
    wake_.notify_all();
    // `dropped` dies here, outside the lock: a queued init callback may own adverts.
  }

  bool stopped() const {
    std::lock_guard lock(mutex_);
    return stopping_;
  }

  void initialize(const std::string& applicationId, StartupCallback onComplete) {
    StartupStatus status{config_.adapters};
    if (applicationId != config_.applicationId) {
      engine::log::warn("adnet: application id `" + applicationId + "` is not this app's");
      for (AdapterStatus& adapter : status.adapters) {
        adapter.state = AdapterState::NotReady;
        adapter.description = "Unknown application id";
      }
    }
    post(config_.loadLatencyMin, [onComplete = std::move(onComplete), status] {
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
      std::lock_guard lock(mutex_);
      // The game's kind of random source (a fixed generator and mapping), seeded with the
      // game's seed: a seeded run fills the same loads on any machine.
      const float draw = rng_.value01();
      filled = config_.fillRate >= 1 || draw < config_.fillRate;
      const double low = config_.loadLatencyMin;
      latency = rng_.range(static_cast<float>(low), static_cast<float>(std::max(low, config_.loadLatencyMax)));
    }
    if (slot->adUnitId() != expected) {
      filled = false;
      error = {AdErrorCode::InvalidRequest, "Invalid request: `" + slot->adUnitId() +
                                                "` is not this app's " +
                                                formatName(slot->format()) + " ad unit"};
      engine::log::warn("adnet: " + error.message);
    }
    std::weak_ptr<AdSlot> weak = slot;
    post(latency, [weak, filled, error] {
      if (auto s = weak.lock()) filled ? s->deliverLoaded() : s->deliverFailedToLoad(error);
    });
  }

  bool ready(const std::shared_ptr<AdSlot>& slot) override {
    const bool loaded = slot->state() == AdState::Loaded;
    if (slot->format() != AdFormat::Interstitial) return loaded;
    // Asked even when nothing is loaded: the break counts all the same.
    const bool paced = pacer_.allows(slot->id(), seconds(now()));
    return loaded && paced;
  }

  void show(const std::shared_ptr<AdSlot>& slot) override {
    if (stopped() || slot->isDestroyed()) return;
    if (slot->format() == AdFormat::Banner) {
      showBanner(slot);
      return;
    }
    const bool paced = slot->format() == AdFormat::Interstitial && !pacer_.allows(slot->id(), seconds(now()));
    if (paced || overlay_.isShowing() || !slot->beginShow()) {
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
      if (overlay_.showInterstitial(pickCard(config_.interstitialCards, nextInterstitial_),
                                     std::move(handlers), alive))
        pacer_.shown(seconds(now()));
      return;
    }
    handlers.rewardEarned = [this, weak, reward = config_.reward] {
      postEvent(weak, [reward](AdSlot& s) { s.deliverEarnedReward(reward); });
    };
    overlay_.showRewarded(pickCard(config_.rewardedCards, nextRewarded_),
                           config_.rewardedCountdown, std::move(handlers), alive);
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
        return config_.adUnits.interstitial;
      case AdFormat::Rewarded:
        return config_.adUnits.rewarded;
      case AdFormat::Banner:
        break;
    }
    return config_.adUnits.banner;
  }

  void postEvent(std::weak_ptr<AdSlot> weak, std::function<void(AdSlot&)> event) {
    post(0, [weak = std::move(weak), event = std::move(event)] {
      if (auto s = weak.lock()) event(*s);
    });
  }

  void refuseShow(const std::shared_ptr<AdSlot>& slot) {
    const bool busy = overlay_.isShowing();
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
    if (!config_.banners.empty())
      banner.look = config_.banners[nextBanner_++ % config_.banners.size()];
    banner.size = slot->bannerSize();
    banner.position = slot->bannerPosition();
    const std::weak_ptr<AdSlot> weak = slot;
    banner.onScreen = [weak] {
      const auto s = weak.lock();
      return s && s->isOnScreen();
    };
    overlay_.showBanner(std::move(banner));
  }

  static HouseAdCard pickCard(const std::vector<HouseAdCard>& cards, size_t& next) {
    if (cards.empty()) return HouseAdCard{"Updraft", "Climb higher than ever", "Play", "\u2605"};
    return cards[next++ % cards.size()];
  }

  const AdConfig config_;
  std::atomic<AdId> lastId_{0};

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<Job> jobs_;  // a heap ordered by Job::later; guarded by mutex_
  std::uint64_t order_ = 0;
  bool stopping_ = false;
  engine::Random rng_;  // guarded by mutex_
  std::function<Clock::time_point()> clock_;  // guarded by mutex_; empty: the steady clock

  // Main thread only.
  InterstitialPacer pacer_;
  AdOverlay overlay_;
  size_t nextInterstitial_ = 0, nextRewarded_ = 0, nextBanner_ = 0;
};

}  // namespace adnet::detail

namespace adnet {

SimulatedNetwork::SimulatedNetwork(AdConfig config, Delivery delivery)
    : core_(std::make_shared<detail::SimulatedCore>(std::move(config))), delivery_(delivery) {
  if (delivery_ == Delivery::WorkerThread) worker_ = std::thread([core = core_] { core->run(); });
}

void SimulatedNetwork::deliverDue() { deliverDueAt(core_->now()); }

void SimulatedNetwork::deliverDueAt(std::chrono::steady_clock::time_point now) {
  if (delivery_ != Delivery::MainLoop) return;
  // Held for the call: a handler may release the last other hold on this network.
  const std::shared_ptr<detail::SimulatedCore> core = core_;
  core->runDue(now);
}

SimulatedNetwork::~SimulatedNetwork() { shutdown(); }

void SimulatedNetwork::shutdown() {
  core_->stop();
  if (!worker_.joinable()) return;
  // A handler that releases the last hold on the network lands here on the worker itself:
  // it cannot join itself, and it ends on its own once its job returns.
  if (worker_.get_id() == std::this_thread::get_id()) {
    worker_.detach();
  } else {
    worker_.join();
  }
}

void SimulatedNetwork::initialize(const std::string& applicationId,
                                  StartupCallback onComplete) {
  core_->initialize(applicationId, std::move(onComplete));
}

std::unique_ptr<InterstitialAd> SimulatedNetwork::createInterstitial(const std::string& adUnitId) {
  auto slot = std::make_shared<detail::AdSlot>(core_->nextId(), AdFormat::Interstitial, adUnitId);
  return makeInterstitial(std::move(slot), core_);
}

std::unique_ptr<RewardedAd> SimulatedNetwork::createRewarded(const std::string& adUnitId) {
  auto slot = std::make_shared<detail::AdSlot>(core_->nextId(), AdFormat::Rewarded, adUnitId);
  return makeRewarded(std::move(slot), core_);
}

std::unique_ptr<BannerView> SimulatedNetwork::createBanner(const std::string& adUnitId, AdSize size,
                                                           AdPosition position) {
  auto slot = std::make_shared<detail::AdSlot>(core_->nextId(), AdFormat::Banner, adUnitId, size,
                                               position);
  return makeBanner(std::move(slot), core_);
}

AdOverlay* SimulatedNetwork::overlay() { return &core_->overlay(); }
void SimulatedNetwork::setSeed(std::uint32_t seed) { core_->setSeed(seed); }
void SimulatedNetwork::setClock(std::function<std::chrono::steady_clock::time_point()> clock) {
  core_->setClock(std::move(clock));
}
void SimulatedNetwork::setPacingMemory(PacingMemory memory) { core_->setPacingMemory(std::move(memory)); }
int SimulatedNetwork::interstitialBreaksSeen() const { return core_->pacer().breaksSeen(); }
const AdConfig& SimulatedNetwork::config() const { return core_->config(); }

}  // namespace adnet
