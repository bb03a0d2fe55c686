#include "engine/engine_components.h"

#include "engine/audio_source.h"
#include "engine/camera.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/sprite_renderer.h"
#include "engine/trail_renderer.h"

namespace engine {

// One line per component type; the name is the "type" key of scene and template data.
void registerEngineComponents() {
  registry().add<Camera>("Camera");
  registry().add<SpriteRenderer>("SpriteRenderer");
  registry().add<ShapeRenderer>("ShapeRenderer");
  registry().add<AudioSource>("AudioSource");
  registry().add<Rigidbody2D>("Rigidbody2D");
  registry().add<CircleCollider2D>("CircleCollider2D");
  registry().add<BoxCollider2D>("BoxCollider2D");
  registry().add<PolygonCollider2D>("PolygonCollider2D");
  registry().add<TrailRenderer>("TrailRenderer");
}

}  // namespace engine
