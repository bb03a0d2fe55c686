#pragma once
// Programmer mistakes stop the program with a message; bad data never comes through here
// (loaders report it with the file and the field instead).
//
// UPDRAFT_ASSERT(cond, why) guards a call's preconditions: what a caller must never do, such
// as reaching through a reference whose target is gone. It checks in debug builds (NDEBUG not
// defined: the sanitizer builds) and costs nothing in release builds, where the condition is
// not evaluated. `why` is a string literal that says what was misused.

#include <cstdio>
#include <cstdlib>

#ifdef NDEBUG
#define UPDRAFT_ASSERT(cond, why) \
  do {                            \
    (void)sizeof(!(cond));        \
  } while (0)
#else
#define UPDRAFT_ASSERT(cond, why)                                                                \
  do {                                                                                           \
    if (!(cond)) {                                                                               \
      std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", __FILE__, __LINE__, #cond, why); \
      std::abort();                                                                              \
    }                                                                                            \
  } while (0)
#endif
