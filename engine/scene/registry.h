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

// Where a copy's references point: for an object or a component of the original, the copy's
// own (nullptr for anything outside the copied objects).
class RefMap {
 public:
  virtual ~RefMap() = default;
  virtual SceneObject* object(const SceneObject* original) const = 0;
  virtual Script* component(const Script* original) const = 0;
};

namespace field_copy {
// The address of each field, in the order a component lists them.
struct Addresses {
  std::vector<void*> at;
  template <class V>
  void operator()(const char*, V& value) {
    at.push_back(&value);
  }
};

template <class V>
void copy(V& to, const V& from, const RefMap&) {
  to = from;
}
template <class T>
void copy(Ref<T>& to, const Ref<T>& from, const RefMap& map) {
  if constexpr (std::is_same_v<T, SceneObject>)
    to = map.object(from.get());
  else
    to = static_cast<T*>(map.component(from.get()));  // the copy is of the same type
}
template <class V>
void copy(std::vector<V>& to, const std::vector<V>& from, const RefMap& map) {
  to.resize(from.size());
  for (size_t i = 0; i < from.size(); ++i) copy(to[i], from[i], map);
}

// Calls `visit` for each reference field.
struct RefVisitor {
  const std::function<void(const char*, const SceneObject*, const Script*)>& visit;
  template <class V>
  void operator()(const char* name, V& value) {
    one(name, value);
  }
  template <class V>
  void one(const char*, V&) {}
  template <class T>
  void one(const char* name, Ref<T>& r) {
    T* target = r.get();
    if constexpr (std::is_same_v<T, SceneObject>)
      visit(name, target, nullptr);
    else
      visit(name, target ? &target->object() : nullptr, target);
  }
  template <class V>
  void one(const char* name, std::vector<V>& list) {
    for (V& item : list) one(name, item);
  }
};

// Sets each field of a component from the same field of another of its type.
struct Copier {
  const std::vector<void*>& from;
  const RefMap& map;
  size_t next = 0;
  template <class V>
  void operator()(const char*, V& value) {
    copy(value, *static_cast<const V*>(from[next++]), map);
  }
};
}  // namespace field_copy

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
    e.copying.make = [] { return std::unique_ptr<Script>(new T()); };
    e.copying.copyFields = [](Script& to, Script& from, const RefMap& map) {
      if constexpr (HasFields<T>) {
        field_copy::Addresses addresses;
        static_cast<T&>(from).fields(addresses);
        field_copy::Copier copier{addresses.at, map};
        static_cast<T&>(to).fields(copier);
      }
    };
    e.refs = [](Script& b, const RefVisit& visit) {
      if constexpr (HasFields<T>) {
        field_copy::RefVisitor v{visit};
        static_cast<T&>(b).fields(v);
      }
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

  // How to copy components of a registered type without their data: make a blank one, and
  // set its fields from another one's (references through `map`). Null when unregistered.
  struct Copying {
    std::unique_ptr<Script> (*make)() = nullptr;
    void (*copyFields)(Script& to, Script& from, const RefMap& map) = nullptr;
  };
  const Copying* copyingOf(const Script& b) const;

  // Every reference among a component's fields (a Ref, or a Ref in a list), in field order:
  // the field's name and the object it points at (null when empty), with the component when
  // it points at one. For checks and debugging.
  using RefVisit = std::function<void(const char* field, const SceneObject* object, const Script* component)>;
  void forEachRef(Script& b, const RefVisit& visit) const;

 private:
  struct Entry {
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Script>()> create;
    std::function<void(Script&, const nlohmann::json&, LoadContext&, const std::string&)> apply;
    std::function<nlohmann::json(Script&)> dump;
    Copying copying;
    void (*refs)(Script&, const RefVisit&) = nullptr;
  };
  std::map<std::string, Entry> entries_;
};


// A whole object (components, fields, children) as JSON, for debugging.
nlohmann::json dumpObject(SceneObject& obj);

}  // namespace engine
