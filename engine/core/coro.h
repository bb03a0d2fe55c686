#pragma once
// The one place that includes the coroutine header, so a browser build can map it.
#include <coroutine>

namespace engine {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine
