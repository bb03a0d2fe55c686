/*
 * Finds the registered entry of a component and runs the functions stored there to create it, fill
 * it from JSON, visit its references or dump it. Entries are keyed by name, so a live script is
 * matched by scanning them for its type.
 */
#include "engine/scene/registry.h"

#include "engine/scene/world.h"

namespace engine {

std::unique_ptr<Script> ComponentRegistry::create(const std::string& typeName, const nlohmann::json& j,
                                                     LoadContext& ctx, const std::string& where) const {
  auto it = entries_.find(typeName);
  if (it == entries_.end()) throw LoadError(where + ": unknown component type");
  auto b = it->second.create();
  // If this throws, the unique_ptr frees the half-filled component.
  it->second.apply(*b, j, ctx, where);
  return b;
}

void ComponentRegistry::applyFields(Script& b, const nlohmann::json& j, LoadContext& ctx,
                                    const std::string& where) const {
  auto it = entries_.find(typeNameOf(b));
  if (it == entries_.end()) throw LoadError(where + ": component type is not registered");
  it->second.apply(b, j, ctx, where);
}

std::string ComponentRegistry::typeNameOf(const Script& b) const {
  for (auto& [name, e] : entries_)
    if (e.type == std::type_index(typeid(b))) return name;
  return {};
}

const ComponentRegistry::Copying* ComponentRegistry::copyingOf(const Script& b) const {
  for (auto& [name, e] : entries_)
    if (e.type == std::type_index(typeid(b))) return &e.copying;
  return nullptr;
}

void ComponentRegistry::forEachRef(Script& b, const RefVisit& visit) const {
  for (auto& [name, e] : entries_)
    if (e.type == std::type_index(typeid(b))) {
      if (e.refs) e.refs(b, visit);
      return;
    }
}

nlohmann::json ComponentRegistry::dumpFields(Script& b) const {
  const std::string name = typeNameOf(b);
  auto it = entries_.find(name);
  // Gives an empty object instead of throwing, so dumpObject can still add a "type" key for an
  // unregistered component.
  if (it == entries_.end()) return nlohmann::json::object();
  return it->second.dump(b);
}

nlohmann::json dumpObject(SceneObject& obj) {
  nlohmann::json j;
  j["name"] = obj.name();
  j["tag"] = obj.tag();
  j["active"] = obj.isActive();
  const Vec3 p = obj.localPosition();
  j["position"] = {p.x, p.y, p.z};
  j["rotation"] = obj.localRotation();
  const ComponentRegistry& registry = obj.world().registry();
  for (auto& c : obj.components()) {
    nlohmann::json cj = registry.dumpFields(*c);
    cj["type"] = registry.typeNameOf(*c);
    // push_back turns the missing value into an array, so an object without components has no
    // "components" key; "children" works the same way.
    j["components"].push_back(cj);
  }
  for (SceneObject* ch : obj.children()) j["children"].push_back(dumpObject(*ch));
  return j;
}

}  // namespace engine
