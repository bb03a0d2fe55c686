#pragma once
// Component types by name, for scene and template data. Each world has its registry: the
// Engine registers its own components and the UI's when it starts, app/ (or a test) the game's.
// Each type lists its fields once, with `template <class F> void fields(F&)`.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

#include "engine/scene/fields.h"
#include "engine/scene/object.h"

namespace engine {

template <class T>
concept HasFields = requires(T& t, FieldReader& r) { t.fields(r); };

class ComponentRegistry {
 public:
  template <class T>
  void add(const std::string& typeName) {
    Entry e;
    e.type = typeid(T);
    e.create = [] { return std::unique_ptr<Script>(new T()); };
    e.apply = [](Script& b, const nlohmann::json& j, LoadContext& ctx, const std::string& where) {
      FieldReader reader(j, ctx, where);
      if constexpr (HasFields<T>) static_cast<T&>(b).fields(reader);
      reader.checkNoUnknownKeys();
    };
    e.dump = [](Script& b) {
      FieldWriter w;
      if constexpr (requires(T& t, FieldWriter& fw) { t.fields(fw); }) static_cast<T&>(b).fields(w);
      return w.out;
    };
    entries_.insert_or_assign(typeName, std::move(e));
  }

  bool has(const std::string& typeName) const { return entries_.count(typeName) != 0; }
  // A new component of the named type with its fields set from `j`. Throws LoadError.
  std::unique_ptr<Script> create(const std::string& typeName, const nlohmann::json& j, LoadContext& ctx,
                                    const std::string& where) const;
  // Sets fields of an existing component from `j` (template overrides). Throws LoadError.
  void applyFields(Script& b, const nlohmann::json& j, LoadContext& ctx, const std::string& where) const;
  // The registered name of a component's type ("" when unregistered), and its fields as JSON.
  std::string typeNameOf(const Script& b) const;
  nlohmann::json dumpFields(Script& b) const;

 private:
  struct Entry {
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Script>()> create;
    std::function<void(Script&, const nlohmann::json&, LoadContext&, const std::string&)> apply;
    std::function<nlohmann::json(Script&)> dump;
  };
  std::map<std::string, Entry> entries_;
};


// A whole object (components, fields, children) as JSON, for debugging.
nlohmann::json dumpObject(SceneObject& obj);

}  // namespace engine
