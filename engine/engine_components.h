#pragma once
// Registers the engine's own component types with a world's registry (scene/registry.h), so
// scene and template data can name them. The Engine does, when it is made.

namespace engine {

class ComponentRegistry;

// The engine's own component types (camera, sprites, shapes, trails, sounds, bodies,
// colliders), under their data names.
void registerEngineComponents(ComponentRegistry& registry);

}  // namespace engine
