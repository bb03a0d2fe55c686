#pragma once
// The World holds every live object and runs their lifecycle. It knows scenes (sets of objects
// loaded from assets/scenes/<name>.json) and templates (assets/templates/<name>.json).
//
// Creating or destroying objects during a frame is always allowed: new scripts start before
// their first onFrame (the next frame when created during one), destruction happens at the end
// of the frame, and a scene load requested during the frame happens at its very end.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/object.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/sequence.h"
#include "engine/scene/sleep_hearer.h"

namespace engine {

class Clock;
class Random;
class Input;
class TweenManager;
class PhysicsWorld;
class Prefs;
class Audio;

// The parts of a running game that its objects reach through their world, besides each
// other. The Engine owns them and hands them to its world; they live exactly as long as it.
struct WorldServices {
  Clock* clock = nullptr;
  Random* random = nullptr;
  Input* input = nullptr;
  TweenManager* tweens = nullptr;
  PhysicsWorld* physics = nullptr;
  Prefs* prefs = nullptr;
  Audio* audio = nullptr;
};

class World {
 public:
  explicit World(const WorldServices& services);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // A new, active, empty root object (or child of `parent`). onCreate/onEnable of components added
  // afterwards run as they are added.
  SceneObject* createObject(std::string name, SceneObject* parent = nullptr);
  // A copy of a template at a world position and z rotation (degrees). onCreate and onEnable of
  // its active scripts have run when this returns. nullptr if the template is empty.
  SceneObject* spawn(const Template& tmpl, Vec3 position, float rotation = 0,
                          SceneObject* parent = nullptr);
  SceneObject* spawn(const Template& tmpl, SceneObject* parent = nullptr);
  // Marks an object (and its children) for destruction at the end of this frame.
  void destroy(SceneObject* obj);
  // Destroys after `seconds` of scaled game time.
  void destroy(SceneObject* obj, float seconds);
  // The object (a root, or the root above it) survives scene loads.
  void keepAcrossSceneLoads(SceneObject* obj);

  // The roots awake, in the order they became roots; the sleeping ones are in sleepingRoots().
  const std::vector<SceneObject*>& roots() const { return roots_; }
  // Roots that became roots after `mark` (0, or a value this returned before), oldest first,
  // into `out` (cleared first); returns the mark for the next call. Costs the roots it finds.
  uint64_t rootsAfter(uint64_t mark, std::vector<SceneObject*>& out) const;

  // Sleep, as Box2D's bodies sleep, for a root and everything below it. While it sleeps its
  // scripts' onFrame and onLateFrame do not run, its components let go of what they hold
  // outside the objects (a body leaves the simulation: Script::onSleep and onWake) and the
  // sleep hearers hold what works on it from beside (its tweens, frozen where they are). It
  // stays in the scene: alive, active, counted, found by path and by tag, told onQuit and
  // destroyed with the scene; it is left out of roots(), so of every walk over the drawn world
  // and the UI. Waking puts it back as it was, in its place among the roots. Meant for what
  // can no longer matter to a player (a course below the view). A sleeping root given a
  // parent, or an object given a sleeping parent, wakes that sleep first. Not for a child.
  void setAsleep(SceneObject& root, bool asleep);
  const std::vector<SceneObject*>& sleepingRoots() const { return sleepingRoots_; }
  // For the world's life, told in the order added.
  void addSleepHearer(SleepHearer* hearer) { sleepHearers_.push_back(hearer); }
  // Object by path from a root ("Canvas/Menu/Play"); active or not. nullptr when absent.
  SceneObject* findObject(std::string_view path) const;
  // First active object with this tag.
  SceneObject* findByTag(std::string_view tag) const;
  size_t objectCount() const { return objects_.size(); }

  // Brings objects built by a SceneLoader (not yet alive) to life under `parent` (nullptr: as
  // roots), in order: registered, then onCreate and onEnable object by object.
  void adopt(StagedObjects staged, SceneObject* parent = nullptr);

  // Scenes. loadScene is deferred to the end of the frame; the new scene's objects are created then.
  void loadScene(const std::string& name);
  // Loads at once (start-up, tests). On bad data: logs, keeps the current scene, returns false.
  // Called during a frame or from inside another scene load, it would free objects under the
  // code that is running: it then waits for the end of the frame like loadScene, returning true.
  bool loadSceneNow(const std::string& name);
  const std::string& activeSceneName() const { return sceneName_; }
  // Scenes loaded so far (a reload counts): what was found in one scene is stale once it moves.
  uint64_t sceneLoads() const { return sceneLoads_; }
  bool sceneLoadPending() const { return !pendingScene_.empty(); }

  // Frame stages, called by the frame loop in this order.
  void beginFrame();  // from here to the end of endOfFrame, scene loads wait
  void startAndRunFrame();
  void runLateFrame();
  void endOfFrame();  // end-of-frame waits, deferred destruction, pending scene load

  // Runs onQuit of every script.
  void notifyQuit();
  // Runs onFocus of every running script.
  void notifyFocus(bool focused);
  // Destroys every object now, persistent ones too (shutdown, tests).
  void clear();

  SequenceScheduler& sequences() { return sequences_; }
  ComponentRegistry& registry() { return registry_; }
  TemplateCache& templates() { return templates_; }
  // Each scene file's prototype, kept from its first load (a start may make it ahead).
  SceneCache& scenes() { return scenes_; }

  Clock& clock() const { return *services_.clock; }
  Random& random() const { return *services_.random; }
  Input& input() const { return *services_.input; }
  TweenManager& tweens() const { return *services_.tweens; }
  PhysicsWorld& physics() const { return *services_.physics; }
  Prefs& prefs() const { return *services_.prefs; }
  Audio& audio() const { return *services_.audio; }
  // Replaces the saved-progress store (the Engine does, when it is given one).
  void setPrefs(Prefs& prefs) { services_.prefs = &prefs; }

  // The window (or virtual screen) in pixels, as of this frame: the frame loop writes it.
  Vec2 screenSize() const { return screenSize_; }
  void setScreenSize(Vec2 size) { screenSize_ = size; }
  // The device's wish for less motion (Platform::prefersReducedMotion), read every frame.
  bool prefersReducedMotion() const { return prefersReducedMotion_; }
  void setPrefersReducedMotion(bool reduced) { prefersReducedMotion_ = reduced; }

  // Every change of any transform in this world takes the next stamp: a transform's stamp
  // only ever grows, so a cached pose compared by stamp is never mistaken for a fresh one.
  uint64_t nextTransformStamp() { return ++transformStamp_; }

  // Tells the hearers of moves (MoveHearer) on every object moved since the last call, and on
  // everything below it: each is told once per call, however many of the objects above it
  // moved in between. The physics calls it before each step, so its work follows what moved.
  void tellMoves();
  // The number of the latest tellMoves call: what a script works out from its object's pose
  // as it is told holds until the next call unless something moves in between.
  uint64_t movesTold() const { return moveWalk_; }

 private:
  // What objects and scripts tell their world.
  friend class SceneObject;
  friend class Script;
  void attach(SceneObject* obj, SceneObject* parent);  // place a registered object in the tree
  void noteMoved(SceneObject* obj);
  void forgetMoved(SceneObject* obj);
  void scriptAdded(Script* s);
  void activateTree(SceneObject* obj);  // onCreate + onEnable as the hierarchy becomes active
  void deactivateTree(SceneObject* obj);
  void setScriptEnabled(Script* s, bool enabled);
  void setScriptAwake(Script* s, bool awake);

  // The lifecycle calls, each with the flag that keeps it from running twice.
  static void create(Script& s);   // onCreate, once in the script's life
  static void enable(Script& s);   // onCreate if not yet, then onEnable, unless already enabled
  static void disable(Script& s);  // onDisable, if onEnable ran since the last one
  // onCreate and onEnable as the script's object is alive and active (and the script enabled).
  static void bringToLife(Script& s);

  SceneObject* spawnCopy(const Template& tmpl, SceneObject* parent, const std::function<void(SceneObject&)>& place);
  void destroyNow(SceneObject* obj);
  void destroyChildrenAddedSince(const std::vector<SceneObject*>& order);
  void destroyPending();
  void compactScripts();  // drops the slots of destroyed scripts, once there are enough of them
  void listScript(Script* s);   // a new script: in the list of all, and the frame loops
  void unlistScript(Script* s);  // a destroyed one leaves every list
  void queueStart(Script& s);    // enabled, not yet started: starts before its first frame
  bool replaceScene(const std::string& name);
  void addRoot(SceneObject* obj);
  void removeRoot(SceneObject* obj);  // awake or asleep
  void parkScripts(SceneObject& o);
  void unparkScripts(SceneObject& o);
  void relistInOrder(Script* s);  // back in the frame loops, in creation order
  void wakeTreeOf(SceneObject* obj);  // wakes the sleep obj is in, if any

  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<SceneObject*> roots_;  // awake, by rootOrder_
  std::vector<SceneObject*> sleepingRoots_;
  uint64_t lastRootOrder_ = 0;
  std::vector<SleepHearer*> sleepHearers_;
  std::vector<Script*> scripts_;  // in creation order; null slots compacted now and then
  // Scripts whose onFrame / onLateFrame may do something, in creation order (null: gone).
  // The frame loop's entries say whether the script sleeps, so it is passed over unread.
  struct FrameEntry {
    Script* script;
    bool asleep;
  };
  // The script of an entry of any of the lists, for what they all do alike.
  static Script*& scriptIn(Script*& entry) { return entry; }
  static Script*& scriptIn(FrameEntry& entry) { return entry.script; }
  std::vector<FrameEntry> frameScripts_;
  std::vector<Script*> lateScripts_;
  std::vector<Script*> toStart_, startsInHand_;  // enabled and not started (null: gone)
  size_t deadInLoops_ = 0;  // nulls in the frame loops' lists (frameScripts_, lateScripts_)
  size_t deadScripts_ = 0;  // nulls in scripts_
  std::vector<SceneObject*> moved_, movedInHand_, movedWalk_, toTell_;  // see tellMoves
  std::vector<Ref<SceneObject>> pendingDestroy_;
  struct TimedDestroy {
    Ref<SceneObject> obj;
    double at;
  };
  std::vector<TimedDestroy> timedDestroy_;
  WorldServices services_;
  SequenceScheduler sequences_;
  ComponentRegistry registry_;
  TemplateCache templates_{*this};
  SceneCache scenes_{*this};
  Vec2 screenSize_{540, 960};
  bool prefersReducedMotion_ = false;
  uint64_t transformStamp_ = 0;
  uint64_t moveWalk_ = 0;  // the number of the latest tellMoves walk
  std::string sceneName_;
  uint64_t sceneLoads_ = 0;
  std::string pendingScene_;
  bool inFrame_ = false;
  bool loadingScene_ = false;
};

}  // namespace engine
