#include "engine/scene/scene_loader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "engine/core/assets.h"
#include "engine/core/text.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

using nlohmann::json;
using text::shownName;

// A file's name as messages give it.
std::string relativeFile(const std::string& kind, const std::string& name) {
  return "assets/" + kind + "/" + shownName(name) + ".json";
}

// Whether a file of a name from data is there. Never throws: a name no file can have (longer
// than a file name may be, say) names no file.
bool fileThere(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

// Reads and parses a data file; throws LoadError naming the file.
json readJsonFile(const std::string& absPath, const std::string& shownPath) {
  std::string text;
  if (!assets::readFile(absPath, text)) throw LoadError(shownPath + ": cannot open the file");
  try {
    return json::parse(text);
  } catch (const json::exception& e) {  // a parse error, or a number too large (1e400)
    throw LoadError(shownPath + ": malformed JSON: " + shownName(e.what(), 160));  // it quotes what it read
  }
}

// Builds objects from JSON, collecting references to resolve at the end.
class Builder : public LoadContext {
 public:
  Builder(World& world, std::string file)
      : world_(world), file_(file), rootFile_(std::move(file)), depth_(world.templates().buildDepth()) {}

  SceneObject* build(const json& j, SceneObject* parent, const std::string& path) {
    // Both limits hold a hostile file to what the game's own data never comes near: the build
    // and everything that walks the tree later recurse once per level.
    const DepthGuard guard(depth_);
    if (depth_ > kMaxDepth)
      throw LoadError(file_ + ": object `" + cutPath(path) + "`: nested deeper than " + std::to_string(kMaxDepth) +
                      " levels (children and template instances, and the templates that fields name)");
    if (objects_.size() >= kMaxObjects)
      throw LoadError(rootFile_ + ": more than " + std::to_string(kMaxObjects) + " objects (template instances included)");
    const std::string where = file_ + ": object `" + cutPath(path) + "`";
    if (!j.is_object()) throw LoadError(where + ": expected an object, got " + describeJson(j));
    static const std::set<std::string> kKeys = {"name",       "tag",      "active",   "position",
                                                "rotation",   "scale",    "components", "children",
                                                "template",   "overrides"};
    for (auto it = j.begin(); it != j.end(); ++it)
      if (!kKeys.count(it.key())) throw LoadError(where + ": unknown key `" + shownName(it.key()) + "`");

    SceneObject* obj = nullptr;
    if (j.contains("template")) {
      if (j.contains("components") || j.contains("children"))
        throw LoadError(where + ": a template instance takes no `components` or `children`");
      obj = buildInstance(j["template"], j.contains("overrides") ? &j["overrides"] : nullptr, parent, path, where);
    } else {
      if (j.contains("overrides")) throw LoadError(where + ": `overrides` goes with `template`");
      std::string name = "Object";
      if (j.contains("name")) readField(j["name"], name, *this, where + ": key `name`");
      objects_.push_back(std::make_unique<SceneObject>(world_, name));
      obj = objects_.back().get();
      if (startsInstance_) {  // root of a template copy: its relative paths start here
        base_ = obj;
        startsInstance_ = false;
      }
      if (parent) obj->setParent(parent, false);
      if (j.contains("components")) buildComponents(*obj, j["components"], where);
      if (j.contains("children")) {
        const json& ch = j["children"];
        if (!ch.is_array()) throw LoadError(where + ": key `children`: expected a list, got " + describeJson(ch));
        for (const json& c : ch) {
          const std::string childName = c.is_object() && c.contains("name") && c["name"].is_string()
                                            ? shownName(c["name"].get_ref<const std::string&>())
                                            : "?";
          build(c, obj, path + "/" + childName);
        }
      }
    }
    applyObjectSettings(*obj, j, where);
    return obj;
  }

  void resolve() {
    for (auto& d : deferred_) {
      SceneObject* target = nullptr;
      if (d.base)
        target = (d.path.empty() || d.path == ".") ? d.base : d.base->findChild(d.path);
      else
        target = findByPath(roots, d.path);
      if (!target) throw LoadError(d.where + ": no object at path `" + shownName(d.path) + "`");
      d.bind(target);
    }
    deferred_.clear();
  }

  // LoadContext
  void deferReference(const std::string& path, std::function<void(SceneObject*)> bind,
                      const std::string& where) override {
    deferred_.push_back({path, base_, std::move(bind), where});
  }
  std::shared_ptr<const Template> loadTemplate(const std::string& name, const std::string& where) override {
    // Told by the first failure down the chain alone: the templates between say nothing the
    // mend needs, and a chain of them would make a message as long as the chain.
    std::string err, cause;
    auto t = world_.templates().load(name, &err, &cause);
    if (!t) throw LoadError(where + ": template `" + shownName(name) + "` cannot be used: " + cause, cause);
    return t;
  }
  void checkAsset(const std::string& kind, const std::string& name, const std::string& where) override {
    if (!checkAssets) return;
    if (kind == "sprite") {
      if (!fileThere(assets::path("sprites/" + name + ".svg")) && !fileThere(assets::path("sprites/" + name + ".png")))
        throw LoadError(where + ": no sprite `" + shownName(name) + "` in assets/sprites/");
    } else if (kind == "sound") {
      if (!fileThere(assets::soundPath(name)))
        throw LoadError(where + ": no sound `" + shownName(name) + "` in assets/sounds/");
    }
  }

  // One copy of `t`, with the instance's overrides (null for none).
  SceneObject* buildCopy(const Template& t, const json* overrides, SceneObject* parent, const std::string& path,
                        const std::string& where) {
    if (instancing_.count(t.name())) throw LoadError(where + ": template `" + shownName(t.name()) + "` contains itself");
    instancing_.insert(t.name());
    const std::string savedFile = file_;
    SceneObject* savedBase = base_;
    file_ = t.file();
    startsInstance_ = true;  // the instance's own references resolve inside the instance
    SceneObject* obj = build(t.json(), parent, path);
    file_ = savedFile;
    if (overrides) applyOverrides(*obj, *overrides, where);  // references resolve in the copy
    base_ = savedBase;
    instancing_.erase(t.name());
    return obj;
  }

  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<SceneObject*> roots;
  bool checkAssets = true;  // off for copies of a template whose files were checked at its load

 private:
  struct Deferred {
    std::string path;
    SceneObject* base;  // template root for relative paths; nullptr = scene roots
    std::function<void(SceneObject*)> bind;
    std::string where;
  };

  SceneObject* buildInstance(const json& nameJson, const json* overrides, SceneObject* parent,
                            const std::string& path, const std::string& where) {
    std::string name;
    readField(nameJson, name, *this, where + ": key `template`");
    return buildCopy(*loadTemplate(name, where), overrides, parent, path, where);
  }

  // "overrides": { "<path in the copy, . for its root>": { "<ComponentType>": { fields } } }
  // sets fields of the first component of that type on that object of the copy, so variants
  // of a template (the skins of one character) share everything else.
  void applyOverrides(SceneObject& root, const json& overrides, const std::string& where) {
    if (!overrides.is_object()) throw LoadError(where + ": key `overrides`: expected an object, got " + describeJson(overrides));
    for (auto o = overrides.begin(); o != overrides.end(); ++o) {
      const std::string ow = where + ": override `" + shownName(o.key()) + "`";
      SceneObject* target = (o.key().empty() || o.key() == ".") ? &root : root.findChild(o.key());
      if (!target) throw LoadError(ow + ": no object at that path in the template");
      if (!o.value().is_object()) throw LoadError(ow + ": expected an object of components, got " + describeJson(o.value()));
      for (auto c = o.value().begin(); c != o.value().end(); ++c) {
        const std::string cw = ow + ": component `" + shownName(c.key()) + "`";
        Script* comp = nullptr;
        for (auto& b : target->components())
          if (world_.registry().typeNameOf(*b) == c.key()) {
            comp = b.get();
            break;
          }
        if (!comp) throw LoadError(cw + ": the object has no such component");
        if (!c.value().is_object()) throw LoadError(cw + ": expected an object of fields, got " + describeJson(c.value()));
        world_.registry().applyFields(*comp, c.value(), *this, cw);
      }
    }
  }

  void buildComponents(SceneObject& obj, const json& list, const std::string& where) {
    if (!list.is_array()) throw LoadError(where + ": key `components`: expected a list, got " + describeJson(list));
    for (const json& c : list) {
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
        throw LoadError(where + ": each component needs a string `type`");
      const std::string& type = c["type"].get_ref<const std::string&>();
      const std::string cw = where + ": component `" + shownName(type) + "`";
      if (!world_.registry().has(type)) throw LoadError(cw + ": unknown component type");
      obj.add(world_.registry().create(type, c, *this, cw));
    }
  }

  void applyObjectSettings(SceneObject& obj, const json& j, const std::string& where) {
    if (j.contains("name") && j.contains("template")) {
      std::string n;
      readField(j["name"], n, *this, where + ": key `name`");
      obj.setName(n);
    }
    if (j.contains("tag")) {
      std::string t;
      readField(j["tag"], t, *this, where + ": key `tag`");
      obj.setTag(t);
    }
    if (j.contains("active")) {
      bool a = true;
      readField(j["active"], a, *this, where + ": key `active`");
      obj.setActive(a);
    }
    if (j.contains("position")) {
      Vec3 p;
      readField(j["position"], p, *this, where + ": key `position`");
      obj.setLocalPosition(p);
    }
    if (j.contains("rotation")) {
      float r = 0;
      readField(j["rotation"], r, *this, where + ": key `rotation`");
      obj.setLocalRotation(r);
    }
    if (j.contains("scale")) {
      const json& s = j["scale"];
      const std::string sw = where + ": key `scale`";
      Vec2 v;
      if (s.is_number()) {
        readField(s, v.x, *this, sw);
        v.y = v.x;
      } else {
        readField(s, v, *this, sw);
      }
      // 0 is an object that grows in at run time; a mirror is a negative scale.
      for (float c : {v.x, v.y})
        if (c != 0 && (std::fabs(c) < kSmallestScale || std::fabs(c) > kLargestScale))
          throw LoadError(sw + ": expected a scale of 0 or between " + std::to_string(kSmallestScale).substr(0, 5) +
                          " and " + std::to_string(static_cast<int>(kLargestScale)) + " either way, got " +
                          describeJson(s));
      obj.setLocalScale(v);
    }
  }

  struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(++d) {}
    ~DepthGuard() { --depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
  };
  // The first and last parts of a long path, for a message.
  static std::string cutPath(const std::string& path) {
    return path.size() <= 120 ? path : path.substr(0, 60) + "/.../" + path.substr(path.size() - 55);
  }

  World& world_;
  std::string file_;
  const std::string rootFile_;  // the file being loaded, whichever template is being built
  int& depth_;                  // shared by every load in progress (TemplateCache::buildDepth)
  SceneObject* base_ = nullptr;
  bool startsInstance_ = false;
  std::vector<Deferred> deferred_;
  std::set<std::string> instancing_;
};

std::string objectName(const json& j) {
  if (j.is_object() && j.contains("name") && j["name"].is_string()) return shownName(j["name"].get_ref<const std::string&>());
  if (j.is_object() && j.contains("template") && j["template"].is_string())
    return shownName(j["template"].get_ref<const std::string&>());
  return "?";
}

}  // namespace

std::vector<std::string> sceneNames() {
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(assets::path("scenes"), ec), end; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path& file = it->path();
    if (file.extension() == ".json" && it->is_regular_file(ec)) names.push_back(file.stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<StagedObjects> SceneLoader::loadScene(const std::string& name) {
  const std::string shown = relativeFile("scenes", name);
  try {
    json scene = readJsonFile(assets::path("scenes/" + name + ".json"), shown);
    return loadSceneJson(scene, shown);
  } catch (const LoadError& e) {
    error_ = e.what();
    cause_ = e.cause();
    return std::nullopt;
  }
}

std::optional<StagedObjects> SceneLoader::loadSceneJson(const json& scene, const std::string& file) {
  try {
    if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array())
      throw LoadError(file + ": expected { \"objects\": [ ... ] }");
    for (auto it = scene.begin(); it != scene.end(); ++it)
      if (it.key() != "objects") throw LoadError(file + ": unknown key `" + text::shownName(it.key()) + "`");
    Builder b(world_, file);
    for (const json& o : scene["objects"]) b.roots.push_back(b.build(o, nullptr, objectName(o)));
    b.resolve();
    return StagedObjects{std::move(b.objects_), std::move(b.roots)};
  } catch (const LoadError& e) {
    error_ = e.what();
    cause_ = e.cause();
    return std::nullopt;
  }
}

std::optional<StagedObjects> SceneLoader::buildTemplate(const Template& t, bool checkAssets) {
  try {
    // From `t` itself, not from the cache by its name: a template held by the game stays valid
    // when the cache is cleared or the assets folder changes, and is never read again.
    Builder b(world_, t.file());
    b.checkAssets = checkAssets;
    b.roots.push_back(b.buildCopy(t, nullptr, nullptr, t.name(), t.file() + ": object `" + t.name() + "`"));
    b.resolve();
    return StagedObjects{std::move(b.objects_), std::move(b.roots)};
  } catch (const LoadError& e) {
    error_ = e.what();
    cause_ = e.cause();
    return std::nullopt;
  }
}

// ---- prototypes ----

std::unique_ptr<Prototype> Prototype::compile(World& world, const Template& t, bool checkAssets, std::string& error,
                                              std::string* cause) {
  SceneLoader loader(world);
  auto staged = loader.buildTemplate(t, checkAssets);
  if (!staged || staged->roots.empty()) {
    error = loader.error();
    if (cause) *cause = loader.cause();
    return nullptr;
  }
  auto p = fromStaged(world, std::move(*staged), t.file(), error);
  if (p && p->roots().size() != 1) {
    error = t.file() + ": the copy has no single root";
    return nullptr;
  }
  return p;
}

std::unique_ptr<Prototype> Prototype::compileScene(World& world, const json& scene, const std::string& file,
                                                   std::string& error) {
  SceneLoader loader(world);
  auto staged = loader.loadSceneJson(scene, file);
  if (!staged) {
    error = loader.error();
    return nullptr;
  }
  return fromStaged(world, std::move(*staged), file, error);
}

std::unique_ptr<Prototype> Prototype::fromStaged(World& world, StagedObjects staged, const std::string& file,
                                                 std::string& error) {
  auto p = std::unique_ptr<Prototype>(new Prototype());
  p->master_ = std::move(staged);
  // The builder makes every object before its children, so this order has parents first.
  for (auto& o : p->master_.objects) p->originals_.push_back(o.get());
  for (size_t i = 0; i < p->originals_.size(); ++i) p->objectIndex_[p->originals_[i]] = i;
  for (size_t i = 0; i < p->originals_.size(); ++i) {
    const SceneObject* o = p->originals_[i];
    Part part;
    part.original = o;
    part.parent = -1;
    if (o->parent()) {
      auto it = p->objectIndex_.find(o->parent());
      if (it == p->objectIndex_.end() || it->second >= i) {
        error = file + ": object `" + o->path() + "`: the copy's parts are out of order";
        return nullptr;
      }
      part.parent = static_cast<int>(it->second);
    }
    for (size_t k = 0; k < o->components().size(); ++k) {
      const Script& c = *o->components()[k];
      const ComponentRegistry::Copying* copying = world.registry().copyingOf(c);
      if (!copying) {
        error = file + ": object `" + o->path() + "`: a component of a type that is not registered";
        return nullptr;
      }
      part.components.push_back(copying);
      p->componentIndex_[&c] = {i, k};
    }
    p->parts_.push_back(std::move(part));
  }
  // The roots, in order, are exactly the parts without a parent, in the same order.
  std::vector<SceneObject*> parentless;
  for (size_t i = 0; i < p->parts_.size(); ++i)
    if (p->parts_[i].parent < 0) parentless.push_back(p->originals_[i]);
  if (parentless != p->master_.roots) {
    error = file + ": the copy's roots are out of order";
    return nullptr;
  }
  return p;
}

SceneObject* Prototype::object(const SceneObject* original) const {
  if (!original) return nullptr;
  auto it = objectIndex_.find(original);
  return it == objectIndex_.end() ? nullptr : made_[it->second];
}

Script* Prototype::component(const Script* original) const {
  if (!original) return nullptr;
  auto it = componentIndex_.find(original);
  if (it == componentIndex_.end()) return nullptr;
  return made_[it->second.first]->components()[it->second.second].get();
}

StagedObjects Prototype::copy(World& world) const {
  StagedObjects out;
  out.objects.reserve(parts_.size());
  made_.assign(parts_.size(), nullptr);
  // The objects and their blank components first, so that every reference has its target...
  for (size_t i = 0; i < parts_.size(); ++i) {
    const Part& part = parts_[i];
    const SceneObject& from = *part.original;
    auto o = std::make_unique<SceneObject>(world, from.name());
    o->setTag(from.tag());
    o->setActive(from.isActive());
    o->setLocalPosition(from.localPosition());
    o->setLocalRotation(from.localRotation());
    o->setLocalScale(from.localScale());
    // Exactly the room they will take: a course holds thousands of copies.
    o->components_.reserve(part.components.size());
    o->children_.reserve(from.children().size());
    if (part.parent >= 0) o->setParent(made_[static_cast<size_t>(part.parent)], false);
    for (const ComponentRegistry::Copying* c : part.components) o->add(c->make());
    made_[i] = o.get();
    out.objects.push_back(std::move(o));
  }
  // ...then their fields, references moved into the copy.
  for (size_t i = 0; i < parts_.size(); ++i) {
    const Part& part = parts_[i];
    const auto& originals = part.original->components();
    const auto& copies = made_[i]->components();
    for (size_t k = 0; k < part.components.size(); ++k) part.components[k]->copyFields(*copies[k], *originals[k], *this);
  }
  for (size_t i = 0; i < parts_.size(); ++i)
    if (parts_[i].parent < 0) out.roots.push_back(made_[i]);
  made_.clear();
  return out;
}

// ---- the cache ----

std::shared_ptr<const Template> TemplateCache::checkAndKeep(const std::string& key, std::shared_ptr<const Template> t,
                                                           std::string* error, std::string* cause) {
  // Kept before the first copy is built, so a template may name itself in a TemplateRef field.
  // That copy's objects are staged in this world but never come alive: they touch nothing.
  cache_[key] = t;
  std::string err;
  auto prototype = Prototype::compile(world_, *t, true, err, cause);
  if (!prototype) {
    cache_.erase(key);
    if (error) *error = err;
    return nullptr;
  }
  prototypes_[t.get()] = Compiled{t, std::move(prototype)};
  return t;
}

const Prototype* TemplateCache::prototype(const Template& t) {
  auto it = prototypes_.find(&t);
  if (it != prototypes_.end() && !it->second.tmpl.expired()) return it->second.prototype.get();
  // A template held by the game after the cache forgot it: made again from the template in
  // hand (its files were checked when it was loaded).
  std::string err;
  auto prototype = Prototype::compile(world_, t, false, err);
  if (!prototype) return nullptr;
  const Prototype* raw = prototype.get();
  prototypes_[&t] = Compiled{t.weak_from_this(), std::move(prototype)};
  return raw;
}

std::shared_ptr<const Template> TemplateCache::load(const std::string& name, std::string* error, std::string* cause) {
  const std::string key = assets::root() + "|" + name;
  auto it = cache_.find(key);
  if (it != cache_.end()) return it->second;
  const std::string shown = relativeFile("templates", name);
  json root;
  try {
    root = readJsonFile(assets::path("templates/" + name + ".json"), shown);
  } catch (const LoadError& e) {
    if (error) *error = e.what();
    if (cause) *cause = e.cause();
    return nullptr;
  }
  return checkAndKeep(key, std::make_shared<Template>(name, shown, std::move(root)), error, cause);
}

std::shared_ptr<const Template> TemplateCache::make(const std::string& name, json root, std::string* error) {
  const std::string key = assets::root() + "|" + name;
  return checkAndKeep(key, std::make_shared<Template>(name, "template `" + shownName(name) + "`", std::move(root)),
                      error, nullptr);
}

const Prototype* SceneCache::prototype(const std::string& name, std::string& error) {
  const std::string key = assets::root() + "|" + name;
  if (auto it = scenes_.find(key); it != scenes_.end()) return it->second.get();
  const std::string shown = relativeFile("scenes", name);
  std::unique_ptr<Prototype> p;
  try {
    p = Prototype::compileScene(world_, readJsonFile(assets::path("scenes/" + name + ".json"), shown), shown, error);
  } catch (const LoadError& e) {
    error = e.what();
  }
  if (!p) return nullptr;
  return scenes_.emplace(key, std::move(p)).first->second.get();
}

// ---- World::spawn lives here, beside the builder it uses ----

// A copy of `tmpl` placed by `place` before it comes alive (so onCreate and onEnable already see
// its spawn position), then brought to life under `parent`. Its sprites and sounds were found
// when the template was loaded: spawning touches no file.
SceneObject* World::spawnCopy(const Template& tmpl, SceneObject* parent,
                              const std::function<void(SceneObject&)>& place) {
  const Prototype* prototype = templates_.prototype(tmpl);
  if (!prototype) return nullptr;  // checked at load: cannot fail here
  StagedObjects staged = prototype->copy(*this);
  SceneObject* root = staged.roots.front();
  place(*root);
  adopt(std::move(staged), parent);
  return root;
}

SceneObject* World::spawn(const Template& tmpl, SceneObject* parent) {
  return spawnCopy(tmpl, parent, [](SceneObject&) {});
}

SceneObject* World::spawn(const Template& tmpl, Vec3 position, float rotation, SceneObject* parent) {
  return spawnCopy(tmpl, parent, [&](SceneObject& root) {
    root.setLocalPosition(parent ? parent->worldToLocal(position) : position);
    root.setLocalRotation(rotation - (parent ? parent->rotation() : 0.0f));
  });
}

}  // namespace engine
