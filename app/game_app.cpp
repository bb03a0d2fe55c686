#include "app/game_app.h"

namespace app {
int runGame(const Options&) { return 0; }  // replaced once the UI toolkit lands
}  // namespace app
