/*
 * Moves one advert through its states under a single lock. Owner requests go through transition(),
 * which runs no handler; network events go through deliver(), which stores the new state and then
 * calls the handler with the lock still held. Both refuse a move whose starting state does not
 * match, so a late event changes nothing.
 */
#include "adnet/ad_slot.h"

#include <algorithm>

namespace adnet::detail {

AdSlot::AdSlot(AdId id, AdFormat format, std::string adUnitId, AdSize bannerSize,
               AdPosition bannerPosition)
    : id_(id),
      format_(format),
      adUnitId_(std::move(adUnitId)),
      bannerSize_(bannerSize),
      bannerPosition_(bannerPosition) {}

bool AdSlot::transition(AdState from, AdState to) {
  std::lock_guard lock(mutex_);
  // The lock joins this check to the store below: of two threads calling beginShow() on a Loaded
  // slot, one gets true.
  if (state_.load() != from) return false;
  state_.store(to);
  return true;
}

bool AdSlot::beginLoad() { return transition(AdState::Idle, AdState::Loading); }
bool AdSlot::beginShow() { return transition(AdState::Loaded, AdState::Showing); }

bool AdSlot::destroy() {
  AdCallbacks dropped;
  {
    std::lock_guard lock(mutex_);
    if (isDestroyed()) return false;
    state_.store(AdState::Destroyed);
    wantsVisible_.store(false);
    std::swap(dropped, callbacks_);
  }
  // The handlers die here, outside the lock: what they captured may itself own adverts.
  return true;
}

template <class Fn, class... Args>
bool AdSlot::deliver(std::initializer_list<AdState> from, AdState to, Fn AdCallbacks::*member,
                     const Args&... args) {
  std::lock_guard lock(mutex_);
  const AdState now = state_.load();
  if (now == AdState::Destroyed) return false;
  if (std::find(from.begin(), from.end(), now) == from.end()) return false;
  // Stored before the handler runs, so a failedToLoad handler that loads again finds the slot Idle
  // and beginLoad() accepts it.
  state_.store(to);
  // A copy, since the handler may replace or drop its own advert's handlers while it runs.
  Fn handler = callbacks_.*member;
  if (handler) handler(args...);
  return true;
}

bool AdSlot::deliverLoaded() {
  return deliver({AdState::Loading}, AdState::Loaded, &AdCallbacks::loaded);
}

bool AdSlot::deliverFailedToLoad(const AdError& error) {
  return deliver({AdState::Loading}, AdState::Idle, &AdCallbacks::failedToLoad, error);
}

bool AdSlot::deliverOpening() {
  return deliver({AdState::Showing}, AdState::Showing, &AdCallbacks::opening);
}

bool AdSlot::deliverEarnedReward(const Reward& reward) {
  return deliver({AdState::Showing}, AdState::Showing, &AdCallbacks::earnedReward, reward);
}

bool AdSlot::deliverFailedToShow(const AdError& error) {
  std::lock_guard lock(mutex_);  // recursive: keeps the check and the delivery together
  const AdState now = state_.load();
  if (now == AdState::Showing) {
    return deliver({AdState::Showing}, AdState::Idle, &AdCallbacks::failedToShow, error);
  }
  // The state just read serves as both ends, so it stays as it is: a refused show during Loading
  // is reported and the load goes on. For Destroyed, deliver() returns false.
  return deliver({now}, now, &AdCallbacks::failedToShow, error);
}

bool AdSlot::deliverClosed() {
  return deliver({AdState::Showing}, AdState::Idle, &AdCallbacks::closed);
}

}  // namespace adnet::detail
