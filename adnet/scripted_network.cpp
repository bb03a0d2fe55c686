#include "adnet/scripted_network.h"

#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "adnet/ad_slot.h"

namespace adnet::detail {

// Records and adverts of a ScriptedNetwork. Handlers run outside m_mutex, because they may
// call back into the network (a retry after a failed load records a new Load).
class ScriptedCore final : public AdDriver {
 public:
  using Call = ScriptedNetwork::Call;
  using CallKind = ScriptedNetwork::CallKind;

  explicit ScriptedCore(std::vector<AdapterStatus> adapters) : m_adapters(std::move(adapters)) {}

  void record(CallKind kind, const AdSlot* slot) {
    std::lock_guard lock(m_mutex);
    Call call;
    call.kind = kind;
    if (slot) {
      call.ad = slot->id();
      call.format = slot->format();
      call.adUnitId = slot->adUnitId();
    }
    m_calls.push_back(std::move(call));
  }

  std::shared_ptr<AdSlot> create(AdFormat format, const std::string& unit, AdSize size,
                                 AdPosition position) {
    std::shared_ptr<AdSlot> slot;
    {
      std::lock_guard lock(m_mutex);
      slot = std::make_shared<AdSlot>(++m_lastId, format, unit, size, position);
      m_slots[slot->id()] = slot;
    }
    record(CallKind::Create, slot.get());
    return slot;
  }

  std::shared_ptr<AdSlot> find(AdId ad) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_slots.find(ad);
    return it == m_slots.end() ? nullptr : it->second;
  }

  AdId latest(AdFormat format) const {
    std::lock_guard lock(m_mutex);
    for (auto it = m_slots.rbegin(); it != m_slots.rend(); ++it) {
      if (it->second->format() == format) return it->first;
    }
    return 0;
  }

  std::vector<Call> calls() const {
    std::lock_guard lock(m_mutex);
    return m_calls;
  }

  void clearCalls() {
    std::lock_guard lock(m_mutex);
    m_calls.clear();
  }

  void addInitialization(const std::string& applicationId, InitializationCallback onComplete) {
    std::lock_guard lock(m_mutex);
    Call call;
    call.kind = CallKind::Initialize;
    call.applicationId = applicationId;
    m_calls.push_back(std::move(call));
    m_pendingInits.push_back(std::move(onComplete));
  }

  std::vector<InitializationCallback> takeInitializations() {
    std::lock_guard lock(m_mutex);
    return std::exchange(m_pendingInits, {});
  }

  int pendingInitializations() const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_pendingInits.size());
  }

  InitializationStatus status() const {
    std::lock_guard lock(m_mutex);
    return InitializationStatus{m_adapters};
  }

  void load(const std::shared_ptr<AdSlot>& slot, const AdRequest&) override {
    record(CallKind::Load, slot.get());
    slot->beginLoad();
  }
  void show(const std::shared_ptr<AdSlot>& slot) override {
    record(CallKind::Show, slot.get());
    if (slot->format() == AdFormat::Banner) {
      slot->setWantsVisible(true);
    } else {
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
  mutable std::mutex m_mutex;
  std::vector<AdapterStatus> m_adapters;
  std::vector<Call> m_calls;
  std::map<AdId, std::shared_ptr<AdSlot>> m_slots;  // ordered by id = creation order
  std::vector<InitializationCallback> m_pendingInits;
  AdId m_lastId = 0;
};

}  // namespace adnet::detail

namespace adnet {
namespace {

bool deliver(ScriptedNetwork::Delivery delivery, const std::function<bool()>& event) {
  if (delivery == ScriptedNetwork::Delivery::OnCaller) return event();
  bool delivered = false;
  std::thread other([&] { delivered = event(); });
  other.join();  // the join orders `delivered` (and all the handler did) before our read
  return delivered;
}

}  // namespace

ScriptedNetwork::ScriptedNetwork(std::vector<AdapterStatus> adapters)
    : m_core(std::make_shared<detail::ScriptedCore>(std::move(adapters))) {}

ScriptedNetwork::~ScriptedNetwork() = default;

void ScriptedNetwork::initialize(const std::string& applicationId,
                                 InitializationCallback onComplete) {
  m_core->addInitialization(applicationId, std::move(onComplete));
}

std::unique_ptr<InterstitialAd> ScriptedNetwork::createInterstitial(const std::string& adUnitId) {
  return makeInterstitial(
      m_core->create(AdFormat::Interstitial, adUnitId, AdSize::banner(), AdPosition::Bottom),
      m_core);
}

std::unique_ptr<RewardedAd> ScriptedNetwork::createRewarded(const std::string& adUnitId) {
  return makeRewarded(
      m_core->create(AdFormat::Rewarded, adUnitId, AdSize::banner(), AdPosition::Bottom), m_core);
}

std::unique_ptr<BannerView> ScriptedNetwork::createBanner(const std::string& adUnitId, AdSize size,
                                                          AdPosition position) {
  return makeBanner(m_core->create(AdFormat::Banner, adUnitId, size, position), m_core);
}

std::vector<ScriptedNetwork::Call> ScriptedNetwork::calls() const { return m_core->calls(); }

int ScriptedNetwork::count(CallKind kind, std::optional<AdFormat> format) const {
  int n = 0;
  for (const Call& call : m_core->calls()) {
    if (call.kind == kind && (!format || call.format == format)) ++n;
  }
  return n;
}

void ScriptedNetwork::clearCalls() { m_core->clearCalls(); }
AdId ScriptedNetwork::latest(AdFormat format) const { return m_core->latest(format); }

bool ScriptedNetwork::isLoading(AdId ad) const {
  const auto slot = m_core->find(ad);
  return slot && slot->state() == detail::AdState::Loading;
}

bool ScriptedNetwork::isLoaded(AdId ad) const {
  const auto slot = m_core->find(ad);
  return slot && slot->state() == detail::AdState::Loaded;
}

bool ScriptedNetwork::isShowing(AdId ad) const {
  const auto slot = m_core->find(ad);
  return slot && slot->state() == detail::AdState::Showing;
}

bool ScriptedNetwork::isDestroyed(AdId ad) const {
  const auto slot = m_core->find(ad);
  return slot && slot->isDestroyed();
}

int ScriptedNetwork::pendingInitializations() const { return m_core->pendingInitializations(); }

bool ScriptedNetwork::completeInitialization(Delivery delivery) {
  auto pending = m_core->takeInitializations();
  if (pending.empty()) return false;
  const InitializationStatus status = m_core->status();
  return deliver(delivery, [&] {
    for (auto& onComplete : pending) {
      if (onComplete) onComplete(status);
    }
    return true;
  });
}

bool ScriptedNetwork::completeLoad(AdId ad, Delivery delivery) {
  const auto slot = m_core->find(ad);
  return slot && deliver(delivery, [&] { return slot->deliverLoaded(); });
}

bool ScriptedNetwork::failLoad(AdId ad, std::string message, Delivery delivery) {
  const auto slot = m_core->find(ad);
  const AdError error{AdErrorCode::NoFill, std::move(message)};
  return slot && deliver(delivery, [&] { return slot->deliverFailedToLoad(error); });
}

bool ScriptedNetwork::open(AdId ad, Delivery delivery) {
  const auto slot = m_core->find(ad);
  return slot && deliver(delivery, [&] { return slot->deliverOpening(); });
}

bool ScriptedNetwork::earnReward(AdId ad, Reward reward, Delivery delivery) {
  const auto slot = m_core->find(ad);
  return slot && slot->format() == AdFormat::Rewarded &&
         deliver(delivery, [&] { return slot->deliverEarnedReward(reward); });
}

bool ScriptedNetwork::failToShow(AdId ad, std::string message, Delivery delivery) {
  const auto slot = m_core->find(ad);
  const AdError error{AdErrorCode::Internal, std::move(message)};
  return slot && deliver(delivery, [&] { return slot->deliverFailedToShow(error); });
}

bool ScriptedNetwork::close(AdId ad, Delivery delivery) {
  const auto slot = m_core->find(ad);
  return slot && deliver(delivery, [&] { return slot->deliverClosed(); });
}

}  // namespace adnet
