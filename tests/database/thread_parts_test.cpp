#include "private_server/database/thread_parts.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace vellumo::db {
namespace {

// A starter that gives the first `allowed` threads and refuses the rest, as
// a process at its thread limit does.
ThreadStarter allowing(std::size_t allowed, std::atomic<std::size_t>& asked) {
  return [allowed, &asked](std::function<void()> work) -> std::optional<std::thread> {
    if (asked.fetch_add(1) >= allowed) return std::nullopt;
    return std::thread(std::move(work));
  };
}

TEST(ThreadParts, EveryPartRunsOnceWhateverNumberOfThreadsTheSystemGives) {
  for (std::size_t allowed : {0u, 1u, 3u, 7u, 100u}) {
    SCOPED_TRACE(allowed);
    constexpr std::size_t PARTS = 8;
    std::vector<std::atomic<int>> runs(PARTS);
    std::mutex threads_mutex;
    std::set<std::thread::id> threads;
    std::atomic<std::size_t> asked{0};
    run_parts(
        PARTS,
        [&](std::size_t part) {
          runs[part].fetch_add(1);
          std::lock_guard hold(threads_mutex);
          threads.insert(std::this_thread::get_id());
        },
        allowing(allowed, asked));
    for (std::size_t part = 0; part < PARTS; ++part) EXPECT_EQ(runs[part].load(), 1) << "part " << part;
    // The calling thread and each thread given; no second ask after a refusal.
    EXPECT_EQ(threads.size(), std::min<std::size_t>(allowed, PARTS - 1) + 1);
    EXPECT_EQ(asked.load(), std::min<std::size_t>(allowed + 1, PARTS - 1));
    EXPECT_TRUE(threads.count(std::this_thread::get_id()));
  }
}

TEST(ThreadParts, OnePartRunsOnTheCallingThreadAlone) {
  std::atomic<std::size_t> asked{0};
  std::thread::id ran;
  run_parts(1, [&](std::size_t) { ran = std::this_thread::get_id(); }, allowing(8, asked));
  EXPECT_EQ(ran, std::this_thread::get_id());
  EXPECT_EQ(asked.load(), 0u);
}

}  // namespace
}  // namespace vellumo::db
