#include "adnet/ad_slot.h"

#include <algorithm>

namespace adnet::detail {

AdSlot::AdSlot(AdId id, AdFormat format, std::string adUnitId, AdSize bannerSize,
               AdPosition bannerPosition)
    : m_id(id),
      m_format(format),
      m_adUnitId(std::move(adUnitId)),
      m_bannerSize(bannerSize),
      m_bannerPosition(bannerPosition) {}

bool AdSlot::transition(AdState from, AdState to) {
  std::lock_guard lock(m_mutex);
  if (m_state.load() != from) return false;
  m_state.store(to);
  return true;
}

bool AdSlot::beginLoad() { return transition(AdState::Idle, AdState::Loading); }
bool AdSlot::beginShow() { return transition(AdState::Loaded, AdState::Showing); }

bool AdSlot::destroy() {
  AdCallbacks dropped;
  {
    std::lock_guard lock(m_mutex);
    if (isDestroyed()) return false;
    m_state.store(AdState::Destroyed);
    m_wantsVisible.store(false);
    std::swap(dropped, m_callbacks);
  }
  // The handlers die here, outside the lock: what they captured may itself own adverts.
  return true;
}

template <class Fn, class... Args>
bool AdSlot::deliver(std::initializer_list<AdState> from, AdState to, Fn AdCallbacks::*member,
                     const Args&... args) {
  std::lock_guard lock(m_mutex);
  const AdState now = m_state.load();
  if (now == AdState::Destroyed) return false;
  if (std::find(from.begin(), from.end(), now) == from.end()) return false;
  m_state.store(to);
  // A copy, since the handler may replace or drop its own advert's handlers while it runs.
  Fn handler = m_callbacks.*member;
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
  std::lock_guard lock(m_mutex);  // recursive: keeps the check and the delivery together
  const AdState now = m_state.load();
  if (now == AdState::Showing) {
    return deliver({AdState::Showing}, AdState::Idle, &AdCallbacks::failedToShow, error);
  }
  return deliver({now}, now, &AdCallbacks::failedToShow, error);
}

bool AdSlot::deliverClosed() {
  return deliver({AdState::Showing}, AdState::Idle, &AdCallbacks::closed);
}

}  // namespace adnet::detail
