/*
 * Ties each UI component class to the text name that scene data uses, so changing a string here
 * breaks scenes holding it.
 */
#include "engine/ui/ui_components.h"

#include "engine/scene/registry.h"
#include "engine/ui/camera_viewport.h"

namespace engine::ui {

void registerUiComponents(ComponentRegistry& registry) {
  registry.add<Canvas>("Canvas");
  registry.add<UiRect>("UiRect");
  registry.add<Panel>("Panel");
  registry.add<Image>("Image");
  registry.add<Label>("Label");
  registry.add<Button>("Button");
  registry.add<CameraViewport>("CameraViewport");
}

}  // namespace engine::ui
