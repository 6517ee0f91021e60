// The heap's thresholds as the host fixes them (memory_return.cpp): what a
// thread frees after a burst goes back to the system as it is freed, also
// once a 10 MiB block has been freed before (after which glibc's own
// thresholds let every thread's arena keep up to 64 MiB at its end, which no
// trim returns).

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "private_server/http_server.hpp"

namespace vellumo::server {
namespace {

// Resident bytes of this process.
long resident_bytes() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return resident * ::sysconf(_SC_PAGESIZE);
}

struct Burst {
  const char* label;
  std::size_t block;  // bytes of each block
  std::size_t count;
};

TEST(HeapThresholds, WhatAThreadFreesAfterABurstGoesBackAsItIsFreed) {
  fix_heap_thresholds();
  // A freed 10 MiB block raised glibc's thresholds for good.
  void* body = std::malloc(10 << 20);
  std::memset(body, 'a', 10 << 20);
  std::free(body);

  const Burst bursts[] = {
      {"the nodes of a parsed JSON bomb", 48, 1'000'000},
      {"the texts of a large body's parse", 3 << 20, 16},
      {"a few bodies", 10 << 20, 4},
  };
  for (const Burst& burst : bursts) {
    long before = 0, held = 0, after = 0;
    // A thread of its own, so its blocks come from an arena that is not the
    // main one (as on the host's pools); it is still there when measured.
    std::thread worker([&] {
      before = resident_bytes();
      std::vector<char*> blocks(burst.count);
      for (auto& block : blocks) {
        block = static_cast<char*>(std::malloc(burst.block));
        std::memset(block, 'x', burst.block);
      }
      held = resident_bytes();
      for (char* block : blocks) std::free(block);
      after = resident_bytes();
    });
    worker.join();
    const long burst_bytes = static_cast<long>(burst.block * burst.count);
    EXPECT_GT(held - before, burst_bytes / 2) << burst.label;  // the burst was resident
    EXPECT_LT(after - before, 8L << 20) << burst.label;
  }
}

}  // namespace
}  // namespace vellumo::server
