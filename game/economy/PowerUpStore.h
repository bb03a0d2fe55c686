#pragma once
// The power-up store page. Only what other classes call is declared so far.

#include "engine/core/ref.h"
#include "engine/scene/object.h"

namespace game {

class PowerUpStore : public engine::Script {
 public:
  static engine::Ref<PowerUpStore> Instance;

  // Prepares the page's contents (bars, costs, labels) before the page is shown.
  void _OnOpenPowerupStore();
};

}  // namespace game
