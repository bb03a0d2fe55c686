/*
 * Turns JSON values into typed component fields, throwing a LoadError that starts with `where`
 * when a value does not fit. Vectors and colours given as lists share one check of count, type and
 * range. References go through the LoadContext: templates and assets during the read, object paths
 * by a callback that fills the field later.
 */
#include "engine/scene/fields.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace engine {

using nlohmann::json;

namespace {
// Writes at most `room` characters of `j`, and never more than a few levels of it: the text
// of a message stays short whatever the size or depth of the value.
void describeInto(const json& j, std::string& out, size_t room, int levels) {
  if (out.size() >= room) return;
  if (!j.is_structured()) {
    // With `replace`, bytes that are not valid UTF-8 become a substitute character; the default
    // handler would throw here and hide the real message.
    out += j.dump(-1, ' ', false, json::error_handler_t::replace);
    return;
  }
  const bool list = j.is_array();
  out += list ? '[' : '{';
  // At the depth limit a non-empty container shows only dots: from describeJson's 3 levels,
  // [[[[1]]]] prints as [[[[...]]]].
  if (levels == 0 && !j.empty()) out += "...";
  bool first = true;
  for (auto it = j.begin(); levels > 0 && it != j.end() && out.size() < room; ++it) {
    if (!first) out += ',';
    first = false;
    if (!list) out += json(it.key()).dump(-1, ' ', false, json::error_handler_t::replace) + ':';
    describeInto(*it, out, room, levels - 1);
  }
  out += list ? ']' : '}';
}
}  // namespace

std::string describeJson(const json& j) {
  std::string s;
  // Room is 41, one more than the 40 kept, so that text stopped for lack of room is still seen as
  // too long. A single string is appended whole, so the cut to 37 characters plus dots has to
  // happen here.
  describeInto(j, s, 41, 3);
  if (s.size() > 40) s = s.substr(0, 37) + "...";
  return s;
}

void checkFinite(const json& number, double largest, const std::string& where) {
  const double d = number.get<double>();
  // NaN compares false with everything, so the size test alone would let it through.
  if (!std::isfinite(d) || std::fabs(d) > largest)
    throw LoadError(where + ": expected a finite number, got " + describeJson(number));
}

namespace {
std::vector<float> numbers(const json& j, size_t minCount, size_t maxCount, const std::string& where,
                           const char* expected) {
  if (!j.is_array() || j.size() < minCount || j.size() > maxCount)
    throw LoadError(where + ": expected " + expected + ", got " + describeJson(j));
  std::vector<float> out;
  for (const json& n : j) {
    if (!n.is_number()) throw LoadError(where + ": expected " + expected + ", got " + describeJson(j));
    // The bound is float's, not double's: 1e39 is finite as a double but does not fit the float
    // stored next.
    checkFinite(n, std::numeric_limits<float>::max(), where);
    out.push_back(n.get<float>());
  }
  return out;
}

// Needs two hex digits at `at`, checked beforehand by parseColor: strtol gives 0 for text it
// cannot read, with no error.
int hexByte(const std::string& s, size_t at) {
  return static_cast<int>(std::strtol(s.substr(at, 2).c_str(), nullptr, 16));
}
}  // namespace

Color parseColor(const json& j, const std::string& where) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    const bool okLen = s.size() == 7 || s.size() == 9;
    // The length test comes first, so s[0] exists. "#ff8000" passes and gives 1, 128/255 (about
    // 0.5), 0 and alpha 1.
    const bool okHex = okLen && s[0] == '#' &&
                       s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!okHex) throw LoadError(where + ": expected a colour \"#rrggbb\" or \"#rrggbbaa\", got " + describeJson(j));
    Color c{hexByte(s, 1) / 255.0f, hexByte(s, 3) / 255.0f, hexByte(s, 5) / 255.0f, 1};
    if (s.size() == 9) c.a = hexByte(s, 7) / 255.0f;
    return c;
  }
  auto v = numbers(j, 3, 4, where, "a colour \"#rrggbb\" or [r, g, b, a] in 0..1");
  return Color{v[0], v[1], v[2], v.size() == 4 ? v[3] : 1.0f};
}

void readField(const json& j, Vec2& v, LoadContext&, const std::string& where) {
  auto n = numbers(j, 2, 2, where, "[x, y]");
  v = {n[0], n[1]};
}

void readField(const json& j, Vec3& v, LoadContext&, const std::string& where) {
  auto n = numbers(j, 2, 3, where, "[x, y] or [x, y, z]");
  v = {n[0], n[1], n.size() == 3 ? n[2] : 0.0f};
}

void readField(const json& j, Color& v, LoadContext&, const std::string& where) { v = parseColor(j, where); }

void readField(const json& j, TemplateRef& v, LoadContext& ctx, const std::string& where) {
  if (j.is_null()) {
    v = {};
    return;
  }
  if (!j.is_string()) throw LoadError(where + ": expected a template name, got " + describeJson(j));
  v.name = j.get<std::string>();
  v.tmpl = ctx.loadTemplate(v.name, where);
}

namespace {
// A sprite or sound by name (null: none); the loader checks that its file exists.
std::string assetName(const json& j, const char* kind, LoadContext& ctx, const std::string& where) {
  if (j.is_null()) return {};
  if (!j.is_string()) throw LoadError(where + ": expected a " + kind + " name, got " + describeJson(j));
  std::string name = j.get<std::string>();
  // Runs before the caller assigns the name, so a throw here leaves the field as it was.
  ctx.checkAsset(kind, name, where);
  return name;
}
}  // namespace

void readField(const json& j, SpriteRef& v, LoadContext& ctx, const std::string& where) {
  v.name = assetName(j, "sprite", ctx, where);
}

void readField(const json& j, SoundRef& v, LoadContext& ctx, const std::string& where) {
  v.name = assetName(j, "sound", ctx, where);
}

void readObjectRef(const json& j, LoadContext& ctx, const std::string& where, std::function<void(SceneObject*)> bind) {
  if (j.is_null()) {
    bind(nullptr);
    return;
  }
  if (!j.is_string()) throw LoadError(where + ": expected an object path, got " + describeJson(j));
  // The target may not be built yet. For a Ref<T>, `bind` holds a reference to the field itself,
  // so that field must stay at its address until the loader resolves the path.
  ctx.deferReference(j.get<std::string>(), std::move(bind), where);
}

// Call it after the component's fields() has run on this reader: known_ fills only as fields are
// visited, and before that every key but "type" would be refused.
void FieldReader::checkNoUnknownKeys() const {
  for (auto it = json_.begin(); it != json_.end(); ++it)
    if (it.key() != "type" && !known_.count(it.key()))
      throw LoadError(where_ + ": unknown field `" + text::shownName(it.key()) + "`");
}

}  // namespace engine
