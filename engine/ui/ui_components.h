#pragma once
// The UI toolkit in one include: component types, their registration for scene data, and the
// UI input (UiInput, findButton, buttonTapPoint).

#include "engine/ui/button.h"
#include "engine/ui/camera_viewport.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace engine {
class ComponentRegistry;
}

namespace engine::ui {

// Registers "Canvas", "UiRect", "Panel", "Image", "Label", "Button" and "CameraViewport" for
// scene data.
void registerUiComponents(ComponentRegistry& registry);

}  // namespace engine::ui
