#pragma once
// The World holds every live object and runs their lifecycle. It knows scenes (sets of objects
// loaded from assets/scenes/<name>.json) and templates (assets/templates/<name>.json).
//
// Creating or destroying objects during a frame is always allowed: new scripts start before
// their first update (next frame when created during update), destruction happens at the end of
// the frame, and a scene load requested during the frame happens at its very end.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/object.h"
#include "engine/scene/sequence.h"

namespace engine {

class Template;  // engine/scene_loader.h

class World {
 public:
  World();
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

  const std::vector<SceneObject*>& roots() const { return roots_; }
  // Object by path from a root ("Canvas/Menu/Play"); active or not. nullptr when absent.
  SceneObject* findObject(std::string_view path) const;
  // First active object with this tag.
  SceneObject* findByTag(std::string_view tag) const;
  size_t objectCount() const { return objects_.size(); }

  // Scenes. loadScene is deferred to the end of the frame; the new scene's objects onCreate then.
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
  void startAndRunFrame();
  void runLateFrame();
  void endOfFrame();  // end-of-frame waits, deferred destruction, pending scene load

  // Runs onQuit of every script.
  void notifyQuit();
  // Destroys every object now, persistent ones too (shutdown, tests).
  void clear();

  SequenceScheduler& sequences() { return sequences_; }

  // Used by SceneObject/Script; not for game code.
  void attach(SceneObject* obj, SceneObject* parent);  // place a registered object in the tree
  void scriptAdded(Script* b);
  void activateTree(SceneObject* obj);  // onCreate + onEnable as the hierarchy becomes active
  void deactivateTree(SceneObject* obj);
  void setScriptEnabled(Script* b, bool enabled);
  // Takes ownership of staged objects (built by the loader, not yet alive) and brings them to
  // life in order: registered, onCreate, onEnable.
  void adopt(std::vector<std::unique_ptr<SceneObject>> staged, const std::vector<SceneObject*>& roots,
             SceneObject* parent);

 private:
  void destroyNow(SceneObject* obj);
  void destroyChildrenAddedSince(const std::vector<SceneObject*>& order);
  void destroyPending();
  void compactScripts();  // drops the slots of destroyed scripts
  void createTree(SceneObject* obj);
  void enableTree(SceneObject* obj);
  bool replaceScene(const std::string& name);

  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<SceneObject*> roots_;
  std::vector<Script*> scripts_;  // in creation order; null slots compacted each frame
  std::vector<Ref<SceneObject>> pendingDestroy_;
  struct TimedDestroy {
    Ref<SceneObject> obj;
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
