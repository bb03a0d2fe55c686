#pragma once
// Tweens: values animated over seconds of scaled game time, through a getter and a setter.
//
//   auto seq = world.tweens().sequence(object.lifetime().token());
//   seq.append(engine::Tween::floatTo(getX, setX, 4.0f, 0.5f).ease(engine::Ease::OutBack));
//   seq.appendWait(0.2f);
//   seq.append(engine::Tween::floatTo(getX, setX, 0.0f, 0.5f));
//   seq.delay(1.0f).loops(-1).onComplete([] { ... });
//   ...
//   seq.kill();
//
//   world.tweens().to(token, getAlpha, setAlpha, 0.0f, 0.3f).onComplete(hide);
//   world.tweens().angleTo(token, getAngle, setAngle, 90.0f, 0.25f);
//
// The module knows nothing of game objects: whatever a tween animates is reached through the
// getter and setter, and its lifetime through a token (a std::weak_ptr<const void> that
// expires when the thing is destroyed). Helpers for objects and components wrap these calls.
//
// Rules a caller can rely on:
// - A sequence plays its items one after another. It starts by itself at the manager's next
//   update (nothing is played before), waits out its delay once, then plays its loops.
// - A value tween reads its start value through the getter when it begins (after the delay,
//   after the items before it), and ends by setting exactly its end value. Duration 0 sets the
//   end value the moment it begins and moves on.
// - Loops: each loop starts again from the values captured during the first loop, not from
//   wherever the values are when the last loop ended. The delay is not repeated.
// - Liveness: before every get, set or callback the sequence's token and the item's token are
//   checked; if either has expired, the whole sequence is killed silently and nothing it holds
//   runs again. An empty (never assigned) token means "watch nothing".
// - kill() stops at once: no completion callback, no further set. The completion callback runs
//   once, when the last loop ends.
// - Time scale 0 (update with dt 0) moves nothing; zero-length items (callbacks, duration-0
//   tweens) still run when reached.
// - Curves: an item's own ease shapes that item. An ease set on the sequence shapes the
//   sequence's own time, from its first item to its last, each loop: the items play at the
//   shaped time, each by its own curve if it has one and else linearly, so a one-item sequence
//   moves as that item would with the curve. A curve that overshoots or swings back takes the
//   shaped time past the loop's ends (the first or last item goes on beyond its values) or back
//   over items already passed (they show their start values again; a callback runs once a
//   loop). A sequence without an ease plays every item by its own curve, else kDefaultEase.
// - Creating, killing or changing tweens from inside a setter or callback is safe: sequences
//   created during an update join at the next update; ended ones are removed after the pass.
// - Handles stay safe after their sequence ended: every call then does nothing.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/motion/easing.h"
#include "engine/core/math.h"
#include "engine/scene/sleep_hearer.h"

namespace engine {

struct TweenSequenceState;

// One item of a sequence: a value tween, an angle tween, a wait or a callback. A description
// only: it does nothing until appended to a sequence (or played alone by the manager).
class Tween {
 public:
  using FloatGetter = std::function<float()>;
  using FloatSetter = std::function<void(float)>;
  using Vec3Getter = std::function<Vec3()>;
  using Vec3Setter = std::function<void(Vec3)>;

  // From the value at its start to `target`, over `duration` seconds of scaled time.
  static Tween floatTo(FloatGetter get, FloatSetter set, float target, float duration);
  // Component-wise, e.g. a position.
  static Tween vec3To(Vec3Getter get, Vec3Setter set, Vec3 target, float duration);
  // An angle in degrees, by the shortest way round: the travel is (target - start) wrapped
  // into (-180, 180], so 0 -> 360 does not move and 350 -> 10 turns +20. The setter gets
  // continuous values (350 -> 370), equal to the target modulo 360 at the end.
  static Tween angleTo(FloatGetter get, FloatSetter set, float targetDegrees, float duration);
  // A wait of `seconds` of scaled time.
  static Tween interval(float seconds);
  // Runs `fn` when reached (every loop), taking no time.
  static Tween callback(std::function<void()> fn);

  // This item's own curve. Without one it plays linearly in a sequence that has an ease of its
  // own (that ease is then its shape), else with kDefaultEase (OutQuad).
  Tween& ease(Ease e);
  // Also watch this token (e.g. the object this item animates, when a sequence moves several).
  Tween& watch(std::weak_ptr<const void> token);

 private:
  friend struct TweenSequenceState;
  friend class TweenManager;
  enum class Kind : unsigned char { Value, Angle, Interval, Callback };

  Tween(Kind kind, float duration) : kind_(kind), duration_(duration > 0 ? duration : 0) {}

  // Float tweens run as Vec3 tweens on x: one code path for every value type.
  Kind kind_;
  float duration_;
  Vec3 target_;
  std::optional<Ease> ease_;
  bool watches_ = false;
  std::weak_ptr<const void> token_;
  Vec3Getter get_;
  Vec3Setter set_;
  std::function<void()> call_;
};

// A handle to a sequence owned by the manager. Copyable; empty when default-constructed.
// Setters return the handle for chaining. Once the sequence has ended (finished or killed)
// every call does nothing and isActive() is false.
class TweenSequence {
 public:
  TweenSequence() = default;

  // Items can be added until the sequence starts (its first update); later appends are
  // refused with a log line, since a running sequence's list must not change under it.
  TweenSequence& append(Tween tween);
  TweenSequence& appendWait(float seconds);
  TweenSequence& appendCallback(std::function<void()> fn);

  // The curve of the sequence's own time, end to end (see the rules above). Like append, it
  // must come before the sequence starts; later it is refused with a log line.
  TweenSequence& ease(Ease e);
  // Seconds of scaled time to wait before the first item, once (not per loop).
  TweenSequence& delay(float seconds);
  // How many times the whole sequence plays: 1 by default, -1 (any negative) forever;
  // 0 counts as 1.
  TweenSequence& loops(int count);
  // Runs once when the last loop ends; never when killed.
  TweenSequence& onComplete(std::function<void()> fn);

  // Ends the sequence now, silently. Nothing more is set or called.
  void kill();
  // True from creation until it finishes or is killed (also while waiting out its delay).
  bool isActive() const;

 private:
  friend class TweenManager;
  explicit TweenSequence(std::weak_ptr<TweenSequenceState> state) : state_(std::move(state)) {}
  std::weak_ptr<TweenSequenceState> state_;
};

// Owns every running sequence and advances them. The frame loop calls update() once a frame
// with the scaled frame time. As the world's sleep hearer (World::setAsleep) it holds the
// sequences that watch anything of a sleeping subtree, not advanced, until it wakes (then they
// go on from where they were) or goes (then they end, silently).
class TweenManager : public SleepHearer {
 public:
  TweenManager();
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // A new, empty sequence watching `token` (empty token: watches nothing).
  TweenSequence sequence(std::weak_ptr<const void> token = {});
  // A one-item sequence.
  TweenSequence play(Tween tween, std::weak_ptr<const void> token = {});
  TweenSequence to(std::weak_ptr<const void> token, Tween::FloatGetter get, Tween::FloatSetter set,
                   float target, float duration);
  TweenSequence to(std::weak_ptr<const void> token, Tween::Vec3Getter get, Tween::Vec3Setter set,
                   Vec3 target, float duration);
  TweenSequence angleTo(std::weak_ptr<const void> token, Tween::FloatGetter get,
                        Tween::FloatSetter set, float targetDegrees, float duration);

  // Advances every sequence by `scaledDt` seconds (negative counts as 0). Calls from inside a
  // tween's setter or callback are ignored.
  void update(float scaledDt);
  // Kills every sequence (none of their completion callbacks run).
  void killAll();
  // Kills every sequence that watches `token`, itself or through one of its items. Returns
  // how many were killed.
  std::size_t killFor(const std::weak_ptr<const void>& token);
  // Sequences not yet finished or killed, including those that start at the next update and
  // those held for a sleep.
  std::size_t activeCount() const;
  // Sequences held for sleeping subtrees.
  std::size_t heldCount() const;

  void onSubtreeAsleep(uint64_t sleep, const std::vector<std::weak_ptr<const void>>& lifetimes) override;
  void onSubtreeAwake(uint64_t sleep) override;
  void onSubtreeGone(uint64_t sleep) override;

 private:
  TweenSequence adopt(std::shared_ptr<TweenSequenceState> state);
  void removeEnded();

  std::vector<std::shared_ptr<TweenSequenceState>> running_;
  std::vector<std::shared_ptr<TweenSequenceState>> starting_;  // join at the next update
  std::unordered_map<uint64_t, std::vector<std::shared_ptr<TweenSequenceState>>> held_;  // by sleep
  bool updating_ = false;
};

}  // namespace engine
