/*
 * Reads an easing curve from JSON; the is_string() test comes first, so a non-string also ends in
 * LoadError.
 */
#include "engine/motion/ease_field.h"

namespace engine {

void readField(const nlohmann::json& j, Ease& v, LoadContext&, const std::string& where) {
  if (!j.is_string() || !parseEase(j.get<std::string>(), v))
    throw LoadError(where + ": expected an easing curve by name (\"Linear\", \"InOutSine\", \"OutBack\"...), got " +
                    describeJson(j));
}

}  // namespace engine
