#pragma once
// The World holds every live object and runs their lifecycle. It knows scenes (sets of objects
// loaded from assets/scenes/<name>.json) and templates (assets/templates/<name>.json).
//
// Creating or destroying objects during a frame is always allowed: new behaviours start before
// their first update (next frame when created during update), destruction happens at the end of
// the frame, and a scene load requested during the frame happens at its very end.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/sequence.h"

namespace engine {

class Template;  // engine/scene_loader.h

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // A new, active, empty root object (or child of `parent`). awake/onEnable of components added
  // afterwards run as they are added.
  GameObject* createObject(std::string name, GameObject* parent = nullptr);
  // A copy of a template at a world position and z rotation (degrees). awake and onEnable of
  // its active behaviours have run when this returns. nullptr if the template is empty.
  GameObject* instantiate(const Template& tmpl, Vec3 position, float rotation = 0,
                          GameObject* parent = nullptr);
  GameObject* instantiate(const Template& tmpl, GameObject* parent = nullptr);
  // Marks an object (and its children) for destruction at the end of this frame.
  void destroy(GameObject* obj);
  // Destroys after `seconds` of scaled game time.
  void destroy(GameObject* obj, float seconds);
  // The object (a root, or the root above it) survives scene loads.
  void dontDestroyOnLoad(GameObject* obj);

  const std::vector<GameObject*>& roots() const { return roots_; }
  // Object by path from a root ("Canvas/Menu/Play"); active or not. nullptr when absent.
  GameObject* findObject(std::string_view path) const;
  // First active object with this tag.
  GameObject* findWithTag(std::string_view tag) const;
  size_t objectCount() const { return objects_.size(); }

  // Scenes. loadScene is deferred to the end of the frame; the new scene's objects awake then.
  void loadScene(const std::string& name);
  // Loads at once (start-up, tests). On bad data: logs, keeps the current scene, returns false.
  // Called during a frame or from inside another scene load, it would free objects under the
  // code that is running: it then waits for the end of the frame like loadScene, returning true.
  bool loadSceneNow(const std::string& name);
  const std::string& activeSceneName() const { return sceneName_; }
  bool sceneLoadPending() const { return !pendingScene_.empty(); }
  // Called after every scene load (the engine uses it, e.g. to reset per-scene state).
  std::function<void(const std::string&)> onSceneLoaded;

  // Frame stages, called by the frame loop in this order.
  void beginFrame();  // from here to the end of endOfFrame, scene loads wait
  void startAndUpdate();
  void lateUpdate();
  void endOfFrame();  // end-of-frame waits, deferred destruction, pending scene load

  // Runs onApplicationQuit of every behaviour.
  void applicationQuit();
  // Destroys every object now, persistent ones too (shutdown, tests).
  void clear();

  SequenceScheduler& sequences() { return sequences_; }

  // Used by GameObject/Behaviour; not for game code.
  void attach(GameObject* obj, GameObject* parent);  // place a registered object in the tree
  void behaviourAdded(Behaviour* b);
  void activateTree(GameObject* obj);  // awake + onEnable as the hierarchy becomes active
  void deactivateTree(GameObject* obj);
  void setBehaviourEnabled(Behaviour* b, bool enabled);
  // Takes ownership of staged objects (built by the loader, not yet alive) and brings them to
  // life in order: registered, awake, onEnable.
  void adopt(std::vector<std::unique_ptr<GameObject>> staged, const std::vector<GameObject*>& roots,
             GameObject* parent);

 private:
  void destroyNow(GameObject* obj);
  void destroyChildrenAddedSince(const std::vector<GameObject*>& order);
  void destroyPending();
  void compactBehaviours();  // drops the slots of destroyed behaviours
  void awakeTree(GameObject* obj);
  void enableTree(GameObject* obj);
  bool replaceScene(const std::string& name);

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  std::vector<Behaviour*> behaviours_;  // in creation order; null slots compacted each frame
  std::vector<Ref<GameObject>> pendingDestroy_;
  struct TimedDestroy {
    Ref<GameObject> obj;
    double at;
  };
  std::vector<TimedDestroy> timedDestroy_;
  SequenceScheduler sequences_;
  std::string sceneName_;
  std::string pendingScene_;
  bool inFrame_ = false;
  bool loadingScene_ = false;
};

// The world the running game (or the current test) uses.
World& world();
void setWorld(World* w);

}  // namespace engine
