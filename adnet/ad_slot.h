#pragma once
// Internal to adnet: the state one advert object shares with the network that serves it.
//
// An advert (InterstitialAd, RewardedAd, BannerView) and its network both hold the slot, so
// an event still queued on a worker thread never touches a freed advert. The slot keeps the
// handlers the game attached and runs them under its own (recursive) lock:
//   - destroy() takes that lock, so once it returns no handler is running on another thread
//     and none will run again; the handlers are dropped, releasing whatever they captured;
//   - a handler may call back into its own advert (load again, ask isLoaded, even destroy)
//     because the lock is recursive.
// Handlers must not wait for the main thread: the main thread may be waiting in destroy().

#include <atomic>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>

#include "adnet/ad_types.h"

namespace adnet::detail {

enum class AdState { Idle, Loading, Loaded, Showing, Destroyed };

struct AdCallbacks {
  std::function<void()> loaded;
  std::function<void(const AdError&)> failedToLoad;
  std::function<void()> opening;
  std::function<void(const AdError&)> failedToShow;
  std::function<void(const Reward&)> earnedReward;
  std::function<void()> closed;
};

class AdSlot {
 public:
  AdSlot(AdId id, AdFormat format, std::string adUnitId, AdSize bannerSize = AdSize::banner(),
         AdPosition bannerPosition = AdPosition::Bottom);

  AdId id() const { return id_; }
  AdFormat format() const { return format_; }
  const std::string& adUnitId() const { return adUnitId_; }
  AdSize bannerSize() const { return bannerSize_; }
  AdPosition bannerPosition() const { return bannerPosition_; }
  AdState state() const { return state_.load(); }
  bool isDestroyed() const { return state() == AdState::Destroyed; }

  // Stores a handler (any thread). Ignored once the slot is destroyed.
  template <class Fn>
  void attach(Fn AdCallbacks::*member, Fn handler) {
    std::lock_guard lock(mutex_);
    if (!isDestroyed()) callbacks_.*member = std::move(handler);
  }

  // Requests from the advert's owner. Each returns false when the state does not allow it.
  bool beginLoad();  // Idle → Loading
  bool beginShow();  // Loaded → Showing
  // → Destroyed; drops the handlers; false when it already was. Waits for a handler that is
  // running on another thread to return.
  bool destroy();

  // Banners: whether the owner asked for it to be on screen (drawn once it is loaded too).
  void setWantsVisible(bool visible) { wantsVisible_.store(visible); }
  bool isOnScreen() const { return wantsVisible_.load() && state() == AdState::Loaded; }

  // Events, from any thread. Each applies its state change and runs its handler, or returns
  // false and does nothing when the advert is destroyed or the event does not fit its state.
  bool deliverLoaded();                            // Loading → Loaded
  bool deliverFailedToLoad(const AdError& error);  // Loading → Idle
  bool deliverOpening();                           // while Showing
  bool deliverEarnedReward(const Reward& reward);  // while Showing
  bool deliverFailedToShow(const AdError& error);  // Showing → Idle; or reported in any live state
  bool deliverClosed();                            // Showing → Idle

 private:
  template <class Fn, class... Args>
  bool deliver(std::initializer_list<AdState> from, AdState to, Fn AdCallbacks::*member,
               const Args&... args);
  bool transition(AdState from, AdState to);

  const AdId id_;
  const AdFormat format_;
  const std::string adUnitId_;
  const AdSize bannerSize_;
  const AdPosition bannerPosition_;
  std::atomic<AdState> state_{AdState::Idle};
  std::atomic<bool> wantsVisible_{false};
  mutable std::recursive_mutex mutex_;
  AdCallbacks callbacks_;  // guarded by mutex_
};

// What an advert object asks of the network that made it. Called on the main thread.
class AdDriver {
 public:
  virtual ~AdDriver() = default;
  virtual void load(const std::shared_ptr<AdSlot>& slot, const AdRequest& request) = 0;
  // The readiness query: loaded, and shown now if asked (a network's pacing may say not yet).
  virtual bool ready(const std::shared_ptr<AdSlot>& slot) { return slot->state() == AdState::Loaded; }
  virtual void show(const std::shared_ptr<AdSlot>& slot) = 0;
  virtual void hide(const std::shared_ptr<AdSlot>& slot) = 0;
  // After the slot was destroyed (explicitly or by releasing the advert).
  virtual void destroyed(const std::shared_ptr<AdSlot>& slot) = 0;
};

}  // namespace adnet::detail
