#pragma once
// Settable fields of components, read from scene and template JSON.
//
// A component lists its settable fields once:
//   template <class F> void fields(F& f) { f("m_upwardspeed", m_upwardspeed); f("m_outline", m_outline); }
// The same list loads JSON (FieldReader below), resolves references and prints objects.
//
// Supported field types: bool, int, float, double, std::string, Vec2, Vec3, Color, enums (as
// integers), std::vector of any of these, and references:
//   Ref<SceneObject> / Ref<T>  a path to an object in the same scene ("Canvas/Menu/Play"), or in a
//                             template relative to its root ("Shield"; "" or "." is the root);
//                             Ref<T> takes that object's component T
//   TemplateRef               a template name (assets/templates/<name>.json)
//   SpriteRef                 a sprite name (assets/sprites/<name>.svg or .png)
//   SoundRef              a sound name (assets/sounds/<name>.ogg or .wav)

#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/core/ref.h"
#include "engine/core/text.h"

namespace engine {

class Template;

struct TemplateRef {
  std::string name;
  std::shared_ptr<const Template> tmpl;
  explicit operator bool() const { return tmpl != nullptr; }
  const Template& operator*() const { return *tmpl; }
};

struct SpriteRef {
  std::string name;
  explicit operator bool() const { return !name.empty(); }
  bool operator==(const SpriteRef&) const = default;
};

struct SoundRef {
  std::string name;
  explicit operator bool() const { return !name.empty(); }
};

// Bad data: the message names the file, the object, the component and the field.
struct LoadError : std::runtime_error {
  explicit LoadError(const std::string& message) : std::runtime_error(message), cause_(message) {}
  LoadError(const std::string& message, std::string cause) : std::runtime_error(message), cause_(std::move(cause)) {}
  // For a failure of a template that the data names: the first failure down that chain of
  // templates, which names the file to mend. Else the message itself.
  const std::string& cause() const { return cause_; }

 private:
  std::string cause_;
};

// What a field conversion needs from the loader.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  // Records a reference to resolve once every object of the file exists.
  virtual void deferReference(const std::string& path, std::function<void(SceneObject*)> bind,
                              const std::string& where) = 0;
  virtual std::shared_ptr<const Template> loadTemplate(const std::string& name, const std::string& where) = 0;
  virtual void checkAsset(const std::string& kind, const std::string& name, const std::string& where) = 0;
};

std::string describeJson(const nlohmann::json& j);  // short text of a value, for messages
// Throws unless the number is finite and within +-`largest` (1e400 in a file reads as infinity).
void checkFinite(const nlohmann::json& number, double largest, const std::string& where);
Color parseColor(const nlohmann::json& j, const std::string& where);

// ---- conversions ----

inline void readField(const nlohmann::json& j, bool& v, LoadContext&, const std::string& where) {
  if (!j.is_boolean()) throw LoadError(where + ": expected true or false, got " + describeJson(j));
  v = j.get<bool>();
}

inline void readField(const nlohmann::json& j, std::string& v, LoadContext&, const std::string& where) {
  if (!j.is_string()) throw LoadError(where + ": expected a string, got " + describeJson(j));
  v = j.get<std::string>();
}

template <class N>
  requires(std::is_arithmetic_v<N> && !std::is_same_v<N, bool>)
void readField(const nlohmann::json& j, N& v, LoadContext&, const std::string& where) {
  if constexpr (std::is_integral_v<N>) {
    if (!j.is_number_integer()) throw LoadError(where + ": expected a whole number, got " + describeJson(j));
    const bool fits = j.is_number_unsigned()
                          ? j.get<unsigned long long>() <= static_cast<unsigned long long>(std::numeric_limits<N>::max())
                          : j.get<long long>() >= static_cast<long long>(std::numeric_limits<N>::min()) &&
                                j.get<long long>() <= static_cast<long long>(std::numeric_limits<N>::max());
    if (!fits) throw LoadError(where + ": " + describeJson(j) + " is out of range");
  } else {
    if (!j.is_number()) throw LoadError(where + ": expected a number, got " + describeJson(j));
    checkFinite(j, std::numeric_limits<N>::max(), where);
  }
  v = j.get<N>();
}

template <class E>
  requires std::is_enum_v<E>
void readField(const nlohmann::json& j, E& v, LoadContext& ctx, const std::string& where) {
  std::underlying_type_t<E> n{};
  readField(j, n, ctx, where);
  v = static_cast<E>(n);
}

void readField(const nlohmann::json& j, Vec2& v, LoadContext& ctx, const std::string& where);
void readField(const nlohmann::json& j, Vec3& v, LoadContext& ctx, const std::string& where);
void readField(const nlohmann::json& j, Color& v, LoadContext& ctx, const std::string& where);
void readField(const nlohmann::json& j, TemplateRef& v, LoadContext& ctx, const std::string& where);
void readField(const nlohmann::json& j, SpriteRef& v, LoadContext& ctx, const std::string& where);
void readField(const nlohmann::json& j, SoundRef& v, LoadContext& ctx, const std::string& where);

void readObjectRef(const nlohmann::json& j, LoadContext& ctx, const std::string& where,
                   std::function<void(SceneObject*)> bind);

template <class T>
void readField(const nlohmann::json& j, Ref<T>& v, LoadContext& ctx, const std::string& where) {
  readObjectRef(j, ctx, where, [&v, where](SceneObject* o) {
    if constexpr (std::is_same_v<T, SceneObject>) {
      v = o;
    } else {
      T* c = o ? o->find<T>() : nullptr;
      if (o && !c)
        throw LoadError(where + ": object `" + text::shownName(o->path(), 120) + "` has no component of the needed type");
      v = c;
    }
  });
}

template <class V>
void readField(const nlohmann::json& j, std::vector<V>& v, LoadContext& ctx, const std::string& where) {
  if (!j.is_array()) throw LoadError(where + ": expected a list, got " + describeJson(j));
  v.clear();
  v.resize(j.size());
  for (size_t i = 0; i < j.size(); ++i) readField(j[i], v[i], ctx, where + "[" + std::to_string(i) + "]");
}

// Applies a JSON object to a component's fields; every key must name a field.
class FieldReader {
 public:
  FieldReader(const nlohmann::json& j, LoadContext& ctx, std::string where)
      : json_(j), ctx_(ctx), where_(std::move(where)) {}
  template <class V>
  void operator()(const char* name, V& value) {
    known_.insert(name);
    auto it = json_.find(name);
    if (it != json_.end()) readField(*it, value, ctx_, where_ + ": field `" + name + "`");
  }
  // Throws for a key that names no field ("type" is the component's own key).
  void checkNoUnknownKeys() const;

 private:
  const nlohmann::json& json_;
  LoadContext& ctx_;
  std::string where_;
  std::set<std::string> known_;
};

// Writes fields to JSON, for debugging prints of objects.
class FieldWriter {
 public:
  template <class V>
  void operator()(const char* name, const V& value) {
    out[name] = describe(value);
  }
  nlohmann::json out = nlohmann::json::object();

 private:
  template <class V>
  static nlohmann::json describe(const V& v) {
    if constexpr (std::is_arithmetic_v<V> || std::is_same_v<V, std::string>) return v;
    else if constexpr (std::is_enum_v<V>) return static_cast<std::underlying_type_t<V>>(v);
    else if constexpr (std::is_same_v<V, Vec2>) return nlohmann::json::array({v.x, v.y});
    else if constexpr (std::is_same_v<V, Vec3>) return nlohmann::json::array({v.x, v.y, v.z});
    else if constexpr (std::is_same_v<V, Color>) return nlohmann::json::array({v.r, v.g, v.b, v.a});
    else if constexpr (std::is_same_v<V, TemplateRef> || std::is_same_v<V, SpriteRef> ||
                       std::is_same_v<V, SoundRef>) return v.name;
    else return "<ref>";
  }
};

}  // namespace engine
