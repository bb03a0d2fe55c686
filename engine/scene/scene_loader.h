#pragma once
// Scenes and templates from JSON in assets/.
//
// A scene file (assets/scenes/<Name>.json):   { "objects": [ <object>, ... ] }
// A template file (assets/templates/<name>.json): <object>
// An object:
//   { "name": "Coin", "tag": "coin", "active": true,
//     "position": [x, y, z], "rotation": degrees, "scale": s or [sx, sy],
//     "components": [ { "type": "Coin", "m_coincollector": false }, ... ],
//     "children": [ <object>, ... ] }
// or an instance of a template, with optional overrides of name, tag, active and transform,
// and of component fields anywhere in the copy (path "." is the copy's root):
//   { "template": "coin", "position": [0, 3, 0] }
//   { "template": "player_base", "overrides": { ".": { "Sprite": { "sprite": "player_2" } } } }
//
// Bad data (malformed JSON, unknown key, component type or field, wrong value type, dangling
// reference, missing template, sprite or sound, objects nested deeper than kMaxDepth levels or
// more than kMaxObjects of them) fails the whole load with one message naming the file, the
// object and the field; nothing of a failed load reaches the world. The message stays a line
// whatever the data: names in it are cut (text::shownName), and a failure in a template the
// data names is told once, by the file where it lies, however long the chain to it.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/fields.h"
#include "engine/scene/object.h"
#include "engine/scene/registry.h"

namespace engine {

class World;

// Limits of one scene or template copy: levels of children and template instances (counted
// across the whole load, with the templates named in fields, which load as it goes), and objects.
constexpr int kMaxDepth = 64;
constexpr size_t kMaxObjects = 100000;
// An object's scale in data: 0, or a size between these either way (negative mirrors).
constexpr float kSmallestScale = 0.001f, kLargestScale = 1000;

// A prepared object hierarchy that the game spawns copies of.
class Template : public std::enable_shared_from_this<Template> {
 public:
  Template(std::string name, std::string file, nlohmann::json root)
      : name_(std::move(name)), file_(std::move(file)), root_(std::move(root)) {}
  const std::string& name() const { return name_; }
  const std::string& file() const { return file_; }
  const nlohmann::json& json() const { return root_; }

 private:
  std::string name_, file_;
  nlohmann::json root_;
};

// Objects built from data but not yet alive in the world.
struct StagedObjects {
  std::vector<std::unique_ptr<SceneObject>> objects;
  std::vector<SceneObject*> roots;
};

// The scenes in the assets folder (scenes/<name>.json), by name, sorted; empty when the folder
// cannot be read.
std::vector<std::string> sceneNames();

class SceneLoader {
 public:
  explicit SceneLoader(World& world) : world_(world) {}
  // Builds the scene's objects (not yet alive). nullopt on bad data; see error().
  std::optional<StagedObjects> loadScene(const std::string& name);
  std::optional<StagedObjects> loadSceneJson(const nlohmann::json& scene, const std::string& file);
  // Builds one copy of a template (not yet alive). nullopt on bad data. `checkAssets` false
  // skips looking for its sprite and sound files (a template loaded once was checked then).
  std::optional<StagedObjects> buildTemplate(const Template& t, bool checkAssets = true);
  const std::string& error() const { return error_; }
  // The first failure down a chain of templates behind error() (LoadError::cause).
  const std::string& cause() const { return cause_; }

 private:
  World& world_;
  std::string error_, cause_;
};

// A template or a scene made ready for copying: one copy built from its data when it is
// loaded (checked, never alive), and for each of its objects its parent and for each
// component how to make one of its type. A spawn (or a scene's reload) repeats that copy,
// fields and all, with no file read, no data parsed, no names looked up and no messages
// built: its cost is the objects it makes. References between its objects point into each
// copy; those to anything else (templates) are kept as they are.
class Prototype : private RefMap {
 public:
  // Builds the first copy from the template's data; null, with the loader's message in
  // `error` (and its cause in `cause`, when asked), when the data is bad.
  static std::unique_ptr<Prototype> compile(World& world, const Template& t, bool checkAssets, std::string& error,
                                            std::string* cause = nullptr);
  // The same for a scene file's data (its roots in order); `file` names it in messages.
  static std::unique_ptr<Prototype> compileScene(World& world, const nlohmann::json& scene, const std::string& file,
                                                 std::string& error);
  // A new copy, not yet alive (World::adopt brings it to life).
  StagedObjects copy(World& world) const;
  size_t objectCount() const { return originals_.size(); }
  // The first copy's roots (never alive): what a copy will look like.
  const std::vector<SceneObject*>& roots() const { return master_.roots; }

 private:
  static std::unique_ptr<Prototype> fromStaged(World& world, StagedObjects staged, const std::string& file,
                                               std::string& error);

  struct Part {
    const SceneObject* original;
    int parent;  // index of the parent among the parts, -1 for the root
    std::vector<const ComponentRegistry::Copying*> components;
  };
  SceneObject* object(const SceneObject* original) const override;
  Script* component(const Script* original) const override;

  StagedObjects master_;
  std::vector<SceneObject*> originals_;  // master_'s objects, parents before children
  std::vector<Part> parts_;
  std::unordered_map<const SceneObject*, size_t> objectIndex_;
  std::unordered_map<const Script*, std::pair<size_t, size_t>> componentIndex_;
  // The copy being made (copy() is one call on the main thread; these are its working room).
  mutable std::vector<SceneObject*> made_;
};

// A world's templates: each is parsed and checked once (by building the first copy of its
// prototype, which never comes alive) and kept by name and assets folder.
class TemplateCache {
 public:
  explicit TemplateCache(World& world) : world_(world) {}
  TemplateCache(const TemplateCache&) = delete;
  TemplateCache& operator=(const TemplateCache&) = delete;

  // assets/templates/<name>.json; nullptr on bad data, with the message in `error` and, when
  // asked, its cause in `cause` (LoadError::cause).
  std::shared_ptr<const Template> load(const std::string& name, std::string* error = nullptr,
                                       std::string* cause = nullptr);
  // A template from JSON in code (tests); checked like one from a file. Pass a value that may
  // be deep with std::move: a copy of a JSON value recurses once per level.
  std::shared_ptr<const Template> make(const std::string& name, nlohmann::json root, std::string* error = nullptr);
  // Forgets every template; templates the game still holds stay usable.
  void clear() {
    cache_.clear();
    prototypes_.clear();
  }
  // The prototype of a template (made now if this cache has none for it); null when its
  // data is bad, which cannot be for a template loaded through this cache.
  const Prototype* prototype(const Template& t);
  // Every template kept, in name order (the renderer prepares their pictures at a scene load).
  template <class F>
  void forEach(F&& f) const {
    for (const auto& [key, t] : cache_) f(*t);
  }
  // Levels of objects being built now, over every load in progress: a load that names a
  // template not yet loaded loads it on the way, one inside the other, and each builder
  // counts its levels here, so the limit holds for the whole chain and its stack.
  int& buildDepth() { return buildDepth_; }
  // The prototype of every template kept, in name order.
  template <class F>
  void forEachPrototype(F&& f) const {
    for (const auto& [key, t] : cache_)
      if (auto it = prototypes_.find(t.get()); it != prototypes_.end()) f(*it->second.prototype);
  }

 private:
  std::shared_ptr<const Template> checkAndKeep(const std::string& key, std::shared_ptr<const Template> t,
                                               std::string* error, std::string* cause);
  World& world_;
  int buildDepth_ = 0;
  std::map<std::string, std::shared_ptr<const Template>> cache_;
  struct Compiled {
    std::weak_ptr<const Template> tmpl;  // to tell a template from a later one at its address
    std::unique_ptr<Prototype> prototype;
  };
  std::unordered_map<const Template*, Compiled> prototypes_;
};

// A world's scenes: each scene file is read, parsed and checked once, at its first load, and
// every load after that (a replay reloads the scene) copies the prototype built then.
class SceneCache {
 public:
  explicit SceneCache(World& world) : world_(world) {}
  SceneCache(const SceneCache&) = delete;
  SceneCache& operator=(const SceneCache&) = delete;

  // The prototype of assets/scenes/<name>.json; null on bad data, with the message in `error`
  // (a bad file is read again at the next try, so a mended one loads).
  const Prototype* prototype(const std::string& name, std::string& error);
  void clear() { scenes_.clear(); }

 private:
  World& world_;
  std::map<std::string, std::unique_ptr<Prototype>> scenes_;  // by assets folder and name
};

}  // namespace engine
