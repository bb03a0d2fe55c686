#pragma once
// Registers every component type of the game with a world's registry, so scenes and
// templates can name them.

namespace engine {
class ComponentRegistry;
}

namespace game {
void registerGameComponents(engine::ComponentRegistry& registry);
}
