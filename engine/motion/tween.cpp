#include "engine/motion/tween.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/prefetch.h"

namespace engine {

namespace {

// True for a token that was ever bound to an owner (even if it has expired since); false for
// a default-constructed one, which watches nothing. Owner order is the only way to tell an
// empty weak_ptr from an expired one.
bool isBound(const std::weak_ptr<const void>& token) {
  const std::weak_ptr<const void> empty;
  return token.owner_before(empty) || empty.owner_before(token);
}

bool sameOwner(const std::weak_ptr<const void>& a, const std::weak_ptr<const void>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}

// Wraps an angle difference into (-180, 180].
float shortestTurn(float degrees) {
  float r = std::fmod(degrees, 360.0f);
  if (r <= -180.0f) r += 360.0f;
  if (r > 180.0f) r -= 360.0f;
  return r;
}

}  // namespace

// ---- Tween ----------------------------------------------------------------------------------

Tween Tween::floatTo(FloatGetter get, FloatSetter set, float target, float duration) {
  Tween t(Kind::Value, duration);
  t.get_ = [get = std::move(get)] { return Vec3(get(), 0, 0); };
  t.set_ = [set = std::move(set)](Vec3 v) { set(v.x); };
  t.target_ = Vec3(target, 0, 0);
  return t;
}

Tween Tween::vec3To(Vec3Getter get, Vec3Setter set, Vec3 target, float duration) {
  Tween t(Kind::Value, duration);
  t.get_ = std::move(get);
  t.set_ = std::move(set);
  t.target_ = target;
  return t;
}

Tween Tween::angleTo(FloatGetter get, FloatSetter set, float targetDegrees, float duration) {
  Tween t = floatTo(std::move(get), std::move(set), targetDegrees, duration);
  t.kind_ = Kind::Angle;
  return t;
}

Tween Tween::interval(float seconds) { return Tween(Kind::Interval, seconds); }

Tween Tween::callback(std::function<void()> fn) {
  Tween t(Kind::Callback, 0);
  t.call_ = std::move(fn);
  return t;
}

Tween& Tween::ease(Ease e) {
  ease_ = e;
  return *this;
}

Tween& Tween::watch(std::weak_ptr<const void> token) {
  watches_ = isBound(token);
  token_ = std::move(token);
  return *this;
}

// ---- Sequence state -------------------------------------------------------------------------

struct TweenSequenceState {
  struct Item {
    Tween tween;
    Vec3 from, to;          // captured when the item first begins, reused by later loops
    bool captured = false;
  };
  enum class Phase : unsigned char { Playing, Finished, Killed };

  std::vector<Item> items;
  std::weak_ptr<const void> token;
  bool watches = false;
  std::optional<Ease> ease;
  std::function<void()> onComplete;
  float delayLeft = 0;
  int loops = 1;  // negative: forever
  int loopsDone = 0;
  bool started = false;
  Phase phase = Phase::Playing;
  // The item playing now and how far into it.
  std::size_t current = 0;
  float elapsed = 0;
  bool itemBegun = false;
  // A sequence with an ease of its own plays on a shaped timeline (playShaped): the loop's own
  // time so far, where each item starts on it, the loop's length, and how many items this loop
  // has reached (a callback runs once a loop, however often the shaped time crosses it).
  float loopTime = 0;
  std::vector<float> starts;
  float loopLength = 0;
  std::size_t reached = 0;

  bool ended() const { return phase != Phase::Playing; }
  void kill() {
    if (!ended()) phase = Phase::Killed;
  }
  bool watchesToken(const std::weak_ptr<const void>& t) const;
  // Whether `watched(token)` holds for its own token or one of its items'.
  template <class Watched>
  bool watchesAny(const Watched& watched) const;
  void advance(float dt);

 private:
  bool alive(const Tween& item);
  bool playItems(float& dt);
  bool playItem(Item& item, float& dt);
  bool playShaped(float& dt);
  bool seek(float t, bool loopEnds);
  void show(Item& item, float progress);
  void begin(Item& item);
  void finish();
};

template <class Watched>
bool TweenSequenceState::watchesAny(const Watched& watched) const {
  if (watches && watched(token)) return true;
  for (const Item& item : items)
    if (item.tween.watches_ && watched(item.tween.token_)) return true;
  return false;
}

bool TweenSequenceState::watchesToken(const std::weak_ptr<const void>& t) const {
  if (watches && sameOwner(token, t)) return true;
  for (const Item& item : items)
    if (item.tween.watches_ && sameOwner(item.tween.token_, t)) return true;
  return false;
}

// Checked before anything touches a target; an expired token ends the sequence silently.
bool TweenSequenceState::alive(const Tween& item) {
  bool expired = (watches && token.expired()) || (item.watches_ && item.token_.expired());
  if (expired) kill();
  return !expired;
}

void TweenSequenceState::advance(float dt) {
  if (ended()) return;
  if (watches && token.expired()) {
    kill();
    return;
  }
  started = true;
  if (delayLeft > 0) {
    float waited = std::min(dt, delayLeft);
    delayLeft -= waited;
    dt -= waited;
    if (delayLeft > 0) return;
  }
  while (true) {
    const float dtAtLoopStart = dt;
    if (!(ease ? playShaped(dt) : playItems(dt))) return;  // out of time, or killed
    ++loopsDone;
    if (loops >= 0 && loopsDone >= loops) {
      finish();
      return;
    }
    current = 0;
    itemBegun = false;
    loopTime = 0;
    reached = 0;
    // The next loop begins at the next update when no time is left (so the end value is
    // shown for a frame) or when this loop took no time (a zero-length loop must not spin).
    if (dt <= 0 || dt == dtAtLoopStart) return;
  }
}

// Plays items from the current one on; true when the last one has finished.
bool TweenSequenceState::playItems(float& dt) {
  while (current < items.size()) {
    if (!playItem(items[current], dt) || ended()) return false;
    ++current;
    itemBegun = false;
  }
  return true;
}

// Plays one item for up to `dt` seconds, taking the time it used from `dt`; true when it has
// finished.
bool TweenSequenceState::playItem(Item& item, float& dt) {
  const Tween& tween = item.tween;
  if (!itemBegun) {
    if (!alive(tween)) return false;
    begin(item);
    if (ended()) return false;  // a callback may kill its own sequence
  } else if (dt <= 0) {
    return false;  // paused time: leave the target alone
  }
  if (tween.kind_ == Tween::Kind::Callback) return true;

  const bool done = dt >= tween.duration_ - elapsed;
  if (done) {
    dt -= tween.duration_ - elapsed;
    elapsed = tween.duration_;
  } else {
    elapsed += dt;
    dt = 0;
  }
  if (tween.kind_ == Tween::Kind::Interval) return done;
  if (!alive(tween)) return false;
  if (done) {
    tween.set_(item.to);
  } else {
    float e = evaluate(tween.ease_.value_or(kDefaultEase), elapsed / tween.duration_);
    tween.set_(item.from + (item.to - item.from) * e);
  }
  return done;
}

// A sequence's own ease shapes its time from its first item to its last, each loop: the loop's
// time runs through the curve, and the items play at the shaped time, each by its own curve if
// it has one, else linearly (so a one-item sequence moves as that item would with the curve).
// A curve that overshoots or swings back moves the shaped time past the ends of the loop, or
// back over items already passed. True when the loop has ended.
bool TweenSequenceState::playShaped(float& dt) {
  if (items.empty()) return true;
  if (starts.size() != items.size()) {
    starts.clear();
    loopLength = 0;
    for (const Item& item : items) {
      starts.push_back(loopLength);
      loopLength += item.tween.duration_;
    }
  }
  const bool begun = itemBegun || current > 0;
  if (dt <= 0 && begun && loopTime < loopLength) return false;  // paused time: leave the targets alone
  const float used = std::min(dt, loopLength - loopTime);
  loopTime += used;
  dt -= used;
  const bool loopEnds = loopTime >= loopLength;
  const float t = loopEnds ? loopLength : loopLength * evaluate(*ease, loopTime / loopLength);
  return seek(t, loopEnds) && loopEnds;
}

// Plays the items to the shaped time `t`, forward or back: items passed end at their end
// value, items gone back over show their start value, the one at `t` shows its progress.
bool TweenSequenceState::seek(float t, bool loopEnds) {
  while (true) {
    Item& item = items[current];
    if (!itemBegun) {
      if (!alive(item.tween)) return false;
      if (current >= reached) {
        begin(item);  // runs a callback, captures a value tween's start
        reached = current + 1;
        if (ended()) return false;
      } else {
        itemBegun = true;  // reached before in this loop: no callback again
      }
    }
    const float start = starts[current];
    const float end = start + item.tween.duration_;
    const bool last = current + 1 == items.size();
    if (!last && t >= end) {
      show(item, 1);
      if (ended()) return false;
      ++current;
      itemBegun = false;
      continue;
    }
    if (current > 0 && t < start) {
      show(item, 0);
      if (ended()) return false;
      --current;
      itemBegun = true;
      continue;
    }
    const float d = item.tween.duration_;
    show(item, loopEnds ? 1 : d > 0 ? (t - start) / d : 1);
    return !ended();
  }
}

// A value or angle item at `progress` of its way: by its own curve within 0..1 (linear without
// one), and straight on beyond the ends, where an overshooting sequence curve takes it.
void TweenSequenceState::show(Item& item, float progress) {
  const Tween& tween = item.tween;
  if (tween.kind_ != Tween::Kind::Value && tween.kind_ != Tween::Kind::Angle) return;
  if (!alive(tween)) return;
  if (progress == 1.0f) {
    tween.set_(item.to);
    return;
  }
  const bool inside = progress > 0 && progress < 1;
  const float e = inside && tween.ease_ ? evaluate(*tween.ease_, progress) : progress;
  tween.set_(item.from + (item.to - item.from) * e);
}

void TweenSequenceState::begin(Item& item) {
  itemBegun = true;
  elapsed = 0;
  const Tween& tween = item.tween;
  switch (tween.kind_) {
    case Tween::Kind::Callback:
      if (tween.call_) tween.call_();
      break;
    case Tween::Kind::Value:
    case Tween::Kind::Angle:
      if (!item.captured) {
        item.from = tween.get_();
        item.to = tween.target_;
        if (tween.kind_ == Tween::Kind::Angle) item.to.x = item.from.x + shortestTurn(tween.target_.x - item.from.x);
        item.captured = true;
      }
      break;
    case Tween::Kind::Interval:
      break;
  }
}

void TweenSequenceState::finish() {
  if (watches && token.expired()) {
    kill();
    return;
  }
  phase = Phase::Finished;
  // Moved out first: the callback may drop the last handle or start new tweens.
  std::function<void()> fn = std::move(onComplete);
  if (fn) fn();
}

// ---- TweenSequence --------------------------------------------------------------------------

TweenSequence& TweenSequence::append(Tween tween) {
  auto s = state_.lock();
  if (!s) return *this;
  if (s->started) {
    log::warn("tween: append to a sequence that has already started is ignored");
    return *this;
  }
  s->items.push_back({std::move(tween), {}, {}, false});
  return *this;
}

TweenSequence& TweenSequence::appendWait(float seconds) { return append(Tween::interval(seconds)); }

TweenSequence& TweenSequence::appendCallback(std::function<void()> fn) {
  return append(Tween::callback(std::move(fn)));
}

TweenSequence& TweenSequence::ease(Ease e) {
  auto s = state_.lock();
  if (!s) return *this;
  if (s->started) {
    log::warn("tween: an ease set on a sequence that has already started is ignored");
    return *this;
  }
  s->ease = e;
  return *this;
}

TweenSequence& TweenSequence::delay(float seconds) {
  if (auto s = state_.lock(); s && !s->started) s->delayLeft = std::max(0.0f, seconds);
  return *this;
}

TweenSequence& TweenSequence::loops(int count) {
  if (auto s = state_.lock()) s->loops = count == 0 ? 1 : count;
  return *this;
}

TweenSequence& TweenSequence::onComplete(std::function<void()> fn) {
  if (auto s = state_.lock(); s && !s->ended()) s->onComplete = std::move(fn);
  return *this;
}

void TweenSequence::kill() {
  if (auto s = state_.lock()) s->kill();
}

bool TweenSequence::isActive() const {
  auto s = state_.lock();
  return s && !s->ended();
}

// ---- TweenManager ---------------------------------------------------------------------------

TweenManager::TweenManager() = default;
TweenManager::~TweenManager() = default;

TweenSequence TweenManager::adopt(std::shared_ptr<TweenSequenceState> state) {
  starting_.push_back(state);
  return TweenSequence(state);
}

TweenSequence TweenManager::sequence(std::weak_ptr<const void> token) {
  auto state = std::make_shared<TweenSequenceState>();
  state->watches = isBound(token);
  state->token = std::move(token);
  return adopt(std::move(state));
}

TweenSequence TweenManager::play(Tween tween, std::weak_ptr<const void> token) {
  TweenSequence seq = sequence(std::move(token));
  seq.append(std::move(tween));
  return seq;
}

TweenSequence TweenManager::to(std::weak_ptr<const void> token, Tween::FloatGetter get, Tween::FloatSetter set,
                               float target, float duration) {
  return play(Tween::floatTo(std::move(get), std::move(set), target, duration), std::move(token));
}

TweenSequence TweenManager::to(std::weak_ptr<const void> token, Tween::Vec3Getter get, Tween::Vec3Setter set,
                               Vec3 target, float duration) {
  return play(Tween::vec3To(std::move(get), std::move(set), target, duration), std::move(token));
}

TweenSequence TweenManager::angleTo(std::weak_ptr<const void> token, Tween::FloatGetter get,
                                    Tween::FloatSetter set, float targetDegrees, float duration) {
  return play(Tween::angleTo(std::move(get), std::move(set), targetDegrees, duration), std::move(token));
}

void TweenManager::update(float scaledDt) {
  if (updating_) return;
  const float dt = scaledDt > 0 ? scaledDt : 0;
  running_.insert(running_.end(), std::make_move_iterator(starting_.begin()),
                  std::make_move_iterator(starting_.end()));
  starting_.clear();
  // Sequences created during the pass land in starting_, so running_ does not change under
  // the loop; ended ones are only marked and removed afterwards.
  updating_ = true;
  constexpr size_t kAhead = 4;  // fetched ahead: the loop waits on memory more than on work
  for (size_t i = 0; i < running_.size(); ++i) {
    if (i + kAhead < running_.size()) prefetchBytes(running_[i + kAhead].get());
    running_[i]->advance(dt);
  }
  updating_ = false;
  removeEnded();
}

void TweenManager::removeEnded() {
  auto ended = [](const std::shared_ptr<TweenSequenceState>& s) { return s->ended(); };
  running_.erase(std::remove_if(running_.begin(), running_.end(), ended), running_.end());
  starting_.erase(std::remove_if(starting_.begin(), starting_.end(), ended), starting_.end());
}

void TweenManager::killAll() {
  for (const auto& s : running_) s->kill();
  for (const auto& s : starting_) s->kill();
  for (const auto& [sleep, held] : held_)
    for (const auto& s : held) s->kill();
  held_.clear();
  if (!updating_) removeEnded();
}

// ---- sleep ----

void TweenManager::onSubtreeAsleep(uint64_t sleep, const std::vector<std::weak_ptr<const void>>& lifetimes) {
  std::vector<std::weak_ptr<const void>> sorted = lifetimes;
  std::sort(sorted.begin(), sorted.end(), std::owner_less<>());
  const auto watched = [&](const std::weak_ptr<const void>& token) {
    return std::binary_search(sorted.begin(), sorted.end(), token, std::owner_less<>());
  };
  std::vector<std::shared_ptr<TweenSequenceState>>& held = held_[sleep];
  auto hold = [&](std::vector<std::shared_ptr<TweenSequenceState>>& list) {
    // The order of the others stays: it is the order they are advanced in.
    auto kept = std::stable_partition(list.begin(), list.end(), [&](const auto& seq) {
      return seq->ended() || !seq->watchesAny(watched);
    });
    held.insert(held.end(), std::make_move_iterator(kept), std::make_move_iterator(list.end()));
    list.erase(kept, list.end());
  };
  hold(running_);
  hold(starting_);
  if (held.empty()) held_.erase(sleep);
}

void TweenManager::onSubtreeAwake(uint64_t sleep) {
  auto it = held_.find(sleep);
  if (it == held_.end()) return;
  // They go on at the next update, after those running now.
  for (auto& seq : it->second) starting_.push_back(std::move(seq));
  held_.erase(it);
}

void TweenManager::onSubtreeGone(uint64_t sleep) {
  auto it = held_.find(sleep);
  if (it == held_.end()) return;
  for (const auto& seq : it->second) seq->kill();
  held_.erase(it);
}

std::size_t TweenManager::heldCount() const {
  std::size_t n = 0;
  for (const auto& [sleep, held] : held_) n += held.size();
  return n;
}

std::size_t TweenManager::killFor(const std::weak_ptr<const void>& token) {
  std::size_t killed = 0;
  auto killIfWatching = [&](const std::shared_ptr<TweenSequenceState>& s) {
    if (!s->ended() && s->watchesToken(token)) {
      s->kill();
      ++killed;
    }
  };
  for (const auto& s : running_) killIfWatching(s);
  for (const auto& s : starting_) killIfWatching(s);
  for (auto& [sleep, held] : held_) {
    for (const auto& s : held) killIfWatching(s);
    std::erase_if(held, [](const auto& s) { return s->ended(); });
  }
  if (!updating_) removeEnded();
  return killed;
}

std::size_t TweenManager::activeCount() const {
  auto live = [](const std::shared_ptr<TweenSequenceState>& s) { return !s->ended(); };
  std::size_t held = 0;
  for (const auto& [sleep, list] : held_) held += static_cast<std::size_t>(std::count_if(list.begin(), list.end(), live));
  return held + static_cast<std::size_t>(std::count_if(running_.begin(), running_.end(), live) +
                                         std::count_if(starting_.begin(), starting_.end(), live));
}

}  // namespace engine
