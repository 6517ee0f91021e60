#pragma once

// An invariant a fuzz target checks: when it does not hold, the input is a
// finding. abort() makes libFuzzer save the input as crash-<sha1> and stop.

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition, what)                                                  \
  do {                                                                               \
    if (!(condition)) {                                                              \
      std::fprintf(stderr, "invariant broken at %s:%d: %s\n", __FILE__, __LINE__, what); \
      std::abort();                                                                  \
    }                                                                                \
  } while (false)
