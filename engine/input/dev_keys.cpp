/*
 * Keeps one process-wide on/off switch, off until setEnabled turns it on.
 */
#include "engine/input/dev_keys.h"

namespace engine {
namespace {
bool g_devKeys = false;
}
bool DevKeys::enabled() { return g_devKeys; }
void DevKeys::setEnabled(bool on) { g_devKeys = on; }
}  // namespace engine
