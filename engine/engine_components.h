#pragma once
// Registers the engine's own component types with the registry (engine/registry.h), so scene
// and template data can name them. Call once at start-up, before loading any scene.

namespace engine {

void registerEngineComponents();

}  // namespace engine
