/*
 * Plays a network where no outcome comes by itself: requests from adverts are logged and move
 * their slots, and results arrive when the caller asks for them with completeLoad(), open(),
 * close() and the like. ScriptedCore keeps the log, the slots and the waiting initialisation
 * callbacks under one mutex and serves the adverts as their driver. An outcome finds its slot by
 * id, and the slot refuses it if the state does not fit, so load() must precede completeLoad() and
 * show() must precede open().
 */
#include "adnet/scripted_network.h"

#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "adnet/ad_slot.h"

namespace adnet::detail {

// Records and adverts of a ScriptedNetwork. Handlers run outside mutex_, because they may
// call back into the network (a retry after a failed load records a new Load).
class ScriptedCore final : public AdDriver {
 public:
  using Call = ScriptedNetwork::Call;
  using CallKind = ScriptedNetwork::CallKind;

  explicit ScriptedCore(std::vector<AdapterStatus> adapters) : adapters_(std::move(adapters)) {}

  void record(CallKind kind, const AdSlot* slot) {
    std::lock_guard lock(mutex_);
    Call call;
    call.kind = kind;
    if (slot) {
      call.ad = slot->id();
      call.format = slot->format();
      call.adUnitId = slot->adUnitId();
    }
    calls_.push_back(std::move(call));
  }

  std::shared_ptr<AdSlot> create(AdFormat format, const std::string& unit, AdSize size,
                                 AdPosition position) {
    std::shared_ptr<AdSlot> slot;
    {
      std::lock_guard lock(mutex_);
      // Ids start at 1, which leaves 0 free for latest() to mean "none".
      slot = std::make_shared<AdSlot>(++lastId_, format, unit, size, position);
      // The map keeps its share after the advert is released, so isDestroyed() can still answer
      // for that id.
      slots_[slot->id()] = slot;
    }
    // Called after the block has released mutex_, since record() locks it again and it is not
    // recursive.
    record(CallKind::Create, slot.get());
    return slot;
  }

  std::shared_ptr<AdSlot> find(AdId ad) const {
    std::lock_guard lock(mutex_);
    const auto it = slots_.find(ad);
    return it == slots_.end() ? nullptr : it->second;
  }

  AdId latest(AdFormat format) const {
    std::lock_guard lock(mutex_);
    // Walks from the highest id down, so the first match is the newest: with 1 interstitial, 2
    // rewarded, 3 interstitial, the answers are 3 and 2. Destroyed adverts count too.
    for (auto it = slots_.rbegin(); it != slots_.rend(); ++it) {
      if (it->second->format() == format) return it->first;
    }
    return 0;
  }

  std::vector<Call> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }

  void clearCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
  }

  void addInitialization(const std::string& applicationId, StartupCallback onComplete) {
    std::lock_guard lock(mutex_);
    Call call;
    call.kind = CallKind::Initialize;
    call.applicationId = applicationId;
    calls_.push_back(std::move(call));
    pendingInits_.push_back(std::move(onComplete));
  }

  // Empties the queue in one locked step, so each callback is handed out once and can run without
  // mutex_ held.
  std::vector<StartupCallback> takeInitializations() {
    std::lock_guard lock(mutex_);
    return std::exchange(pendingInits_, {});
  }

  int pendingInitializations() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(pendingInits_.size());
  }

  StartupStatus status() const {
    std::lock_guard lock(mutex_);
    return StartupStatus{adapters_};
  }

  // Logged before the slot decides: a second load during Loading adds a Load call but leaves the
  // state alone.
  void load(const std::shared_ptr<AdSlot>& slot, const AdRequest&) override {
    record(CallKind::Load, slot.get());
    slot->beginLoad();
  }
  void show(const std::shared_ptr<AdSlot>& slot) override {
    record(CallKind::Show, slot.get());
    if (slot->format() == AdFormat::Banner) {
      // A banner never enters Showing; the wish is kept even before it has loaded, and
      // isOnScreen() combines it with Loaded.
      slot->setWantsVisible(true);
    } else {
      // The result is dropped: showing an advert that is not loaded leaves only the log entry, and
      // any failure event has to come from failToShow().
      slot->beginShow();
    }
  }
  void hide(const std::shared_ptr<AdSlot>& slot) override {
    record(CallKind::Hide, slot.get());
    slot->setWantsVisible(false);
  }
  void destroyed(const std::shared_ptr<AdSlot>& slot) override {
    record(CallKind::Destroy, slot.get());
  }

 private:
  mutable std::mutex mutex_;
  std::vector<AdapterStatus> adapters_;
  std::vector<Call> calls_;
  std::map<AdId, std::shared_ptr<AdSlot>> slots_;  // ordered by id = creation order
  std::vector<StartupCallback> pendingInits_;
  AdId lastId_ = 0;
};

}  // namespace adnet::detail

namespace adnet {
namespace {

bool deliver(ScriptedNetwork::Delivery delivery, const std::function<bool()>& event) {
  if (delivery == ScriptedNetwork::Delivery::OnCaller) return event();
  bool delivered = false;
  // Capturing by reference works because the join keeps this frame alive until the event ends. A
  // handler must not wait for the calling thread, which is blocked here.
  std::thread other([&] { delivered = event(); });
  other.join();  // the join orders `delivered` (and all the handler did) before our read
  return delivered;
}

}  // namespace

ScriptedNetwork::ScriptedNetwork(std::vector<AdapterStatus> adapters)
    : core_(std::make_shared<detail::ScriptedCore>(std::move(adapters))) {}

ScriptedNetwork::~ScriptedNetwork() = default;

void ScriptedNetwork::initialize(const std::string& applicationId,
                                 StartupCallback onComplete) {
  core_->addInitialization(applicationId, std::move(onComplete));
}

std::unique_ptr<InterstitialAd> ScriptedNetwork::createInterstitial(const std::string& adUnitId) {
  return makeInterstitial(
      core_->create(AdFormat::Interstitial, adUnitId, AdSize::banner(), AdPosition::Bottom),
      core_);
}

std::unique_ptr<RewardedAd> ScriptedNetwork::createRewarded(const std::string& adUnitId) {
  return makeRewarded(
      core_->create(AdFormat::Rewarded, adUnitId, AdSize::banner(), AdPosition::Bottom), core_);
}

std::unique_ptr<BannerView> ScriptedNetwork::createBanner(const std::string& adUnitId, AdSize size,
                                                          AdPosition position) {
  return makeBanner(core_->create(AdFormat::Banner, adUnitId, size, position), core_);
}

std::vector<ScriptedNetwork::Call> ScriptedNetwork::calls() const { return core_->calls(); }

// Counts over a copy of the log, taken under the lock; without a format, calls for every format
// match.
int ScriptedNetwork::count(CallKind kind, std::optional<AdFormat> format) const {
  int n = 0;
  for (const Call& call : core_->calls()) {
    if (call.kind == kind && (!format || call.format == format)) ++n;
  }
  return n;
}

void ScriptedNetwork::clearCalls() { core_->clearCalls(); }
AdId ScriptedNetwork::latest(AdFormat format) const { return core_->latest(format); }

bool ScriptedNetwork::isLoading(AdId ad) const {
  const auto slot = core_->find(ad);
  return slot && slot->state() == detail::AdState::Loading;
}

bool ScriptedNetwork::isLoaded(AdId ad) const {
  const auto slot = core_->find(ad);
  return slot && slot->state() == detail::AdState::Loaded;
}

bool ScriptedNetwork::isShowing(AdId ad) const {
  const auto slot = core_->find(ad);
  return slot && slot->state() == detail::AdState::Showing;
}

bool ScriptedNetwork::isDestroyed(AdId ad) const {
  const auto slot = core_->find(ad);
  return slot && slot->isDestroyed();
}

int ScriptedNetwork::pendingInitializations() const { return core_->pendingInitializations(); }

bool ScriptedNetwork::completeInitialization(Delivery delivery) {
  // Taken before any callback runs, so one that calls initialize() again waits for the next
  // completion. Two earlier initialize() calls are both answered here, in order.
  auto pending = core_->takeInitializations();
  if (pending.empty()) return false;
  const StartupStatus status = core_->status();
  return deliver(delivery, [&] {
    for (auto& onComplete : pending) {
      if (onComplete) onComplete(status);
    }
    return true;
  });
}

bool ScriptedNetwork::completeLoad(AdId ad, Delivery delivery) {
  const auto slot = core_->find(ad);
  return slot && deliver(delivery, [&] { return slot->deliverLoaded(); });
}

// The slot returns to Idle, so the same advert can be loaded again, even from its handler.
bool ScriptedNetwork::failLoad(AdId ad, std::string message, Delivery delivery) {
  const auto slot = core_->find(ad);
  const AdError error{AdErrorCode::NoFill, std::move(message)};
  return slot && deliver(delivery, [&] { return slot->deliverFailedToLoad(error); });
}

bool ScriptedNetwork::open(AdId ad, Delivery delivery) {
  const auto slot = core_->find(ad);
  return slot && deliver(delivery, [&] { return slot->deliverOpening(); });
}

bool ScriptedNetwork::earnReward(AdId ad, Reward reward, Delivery delivery) {
  const auto slot = core_->find(ad);
  // Another format is turned away before delivery. Nothing counts the rewards: each call while
  // Showing runs the handler again.
  return slot && slot->format() == AdFormat::Rewarded &&
         deliver(delivery, [&] { return slot->deliverEarnedReward(reward); });
}

bool ScriptedNetwork::failToShow(AdId ad, std::string message, Delivery delivery) {
  const auto slot = core_->find(ad);
  const AdError error{AdErrorCode::Internal, std::move(message)};
  // A Showing advert falls back to Idle, while a Loaded one hears the error and stays Loaded.
  return slot && deliver(delivery, [&] { return slot->deliverFailedToShow(error); });
}

// Leaves the advert Idle, so a second close returns false until it has been loaded and shown
// again.
bool ScriptedNetwork::close(AdId ad, Delivery delivery) {
  const auto slot = core_->find(ad);
  return slot && deliver(delivery, [&] { return slot->deliverClosed(); });
}

}  // namespace adnet
