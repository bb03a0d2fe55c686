#pragma once
// Asks for memory ahead of its use, for the loops that wait on memory more than on work (the
// move notices, the frame's scripts, the tweens). A hint only: it changes no result.
#include <cstddef>
#include <cstdint>

namespace engine {

// Every cache line of the `bytes` bytes at `p`.
inline void prefetchBytes(const void* p, size_t bytes = 1) {
  constexpr uintptr_t kLine = 64;
  const uintptr_t first = reinterpret_cast<uintptr_t>(p) & ~(kLine - 1);
  const uintptr_t last = reinterpret_cast<uintptr_t>(p) + (bytes ? bytes - 1 : 0);
  for (uintptr_t line = first; line <= last; line += kLine) __builtin_prefetch(reinterpret_cast<const void*>(line));
}

}  // namespace engine
