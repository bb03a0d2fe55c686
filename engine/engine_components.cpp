#include "engine/engine_components.h"

#include "engine/audio/sound_source.h"
#include "engine/render/camera.h"
#include "engine/physics/physics.h"
#include "engine/scene/registry.h"
#include "engine/render/sprite.h"
#include "engine/render/trail.h"

namespace engine {

// One line per component type; the name is the "type" key of scene and template data.
void registerEngineComponents(ComponentRegistry& registry) {
  registry.add<Camera>("Camera");
  registry.add<Sprite>("Sprite");
  registry.add<Shape>("Shape");
  registry.add<SoundSource>("SoundSource");
  registry.add<Body>("Body");
  registry.add<CircleCollider>("CircleCollider");
  registry.add<BoxCollider>("BoxCollider");
  registry.add<PolygonCollider>("PolygonCollider");
  registry.add<Trail>("Trail");
}

}  // namespace engine
