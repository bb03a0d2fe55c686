#pragma once
// Programmer mistakes stop the program with a message; bad data never comes through here
// (loaders report it with the file and the field instead).

#include <cstdio>
#include <cstdlib>

#define UPDRAFT_ASSERT(cond, why)                                                          \
  do {                                                                                     \
    if (!(cond)) {                                                                         \
      std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", __FILE__, __LINE__, #cond, \
                   why);                                                                   \
      std::abort();                                                                        \
    }                                                                                      \
  } while (0)
