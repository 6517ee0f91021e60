// The host's run time, its pools and the large-parse lane when the system
// refuses threads (a ThreadStarter with an allowance): the run time serves on
// whatever it got as long as it has one thread of each kind, and says it
// cannot run otherwise; nothing it started is left running or unjoined.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <future>
#include <memory>

#include <boost/asio/post.hpp>
#include <gtest/gtest.h>

#include "private_server/large_parse_lane.hpp"
#include "private_server/runtime.hpp"
#include "private_server/started_pool.hpp"
#include "thread_allowance.hpp"

namespace vellumo::server {
namespace {

// Waits until `executor` has run a task (a run time without a thread for
// it would never answer: the test's time-out fails it).
template <class Executor>
void runs_a_task(Executor executor) {
  std::promise<void> ran;
  auto done = ran.get_future();
  asio::post(executor, [&] { ran.set_value(); });
  done.wait();
}

std::size_t total(const RuntimeThreads& t) { return t.workers + t.control + t.blocking + t.readers; }

TEST(RuntimeThreads, ServesOnOneThreadOfEachKindOrMoreAndSaysWhenItCannot) {
  // Asked for: 4 workers, 2 control, 3 blocking, 4 readers: 13 threads.
  for (int allowed : {0, 1, 3, 4, 5, 9, 12, 13, 40}) {
    test::ThreadAllowance allowance(allowed);
    Runtime runtime(4, 3, allowance.starter());
    const RuntimeThreads got = runtime.started();
    EXPECT_EQ(runtime.wanted(), (RuntimeThreads{4, 2, 3, 4})) << allowed;
    EXPECT_EQ(total(got), std::min<std::size_t>(allowed, 13)) << allowed;
    EXPECT_EQ(runtime.can_run(), allowed >= 4) << allowed;
    if (!runtime.can_run()) continue;  // its destructor ends what it got
    // One of each kind before any second one.
    EXPECT_GE(got.workers, 1u);
    EXPECT_GE(got.control, 1u);
    EXPECT_GE(got.blocking, 1u);
    EXPECT_GE(got.readers, 1u);
    EXPECT_EQ(runtime.worker_count(), got.workers);
    EXPECT_EQ(runtime.worker_reader_slots(), got.workers - 1);
    runs_a_task(runtime.io().get_executor());
    runs_a_task(runtime.blocking().get_executor());
    runs_a_task(runtime.readers().get_executor());
    for (std::size_t w = 0; w < runtime.worker_count(); ++w) runs_a_task(runtime.worker_io(w).get_executor());
  }
}

TEST(RuntimeThreads, APoolRunsWhatWasQueuedBeforeItEndsOnTheThreadsItGot) {
  test::ThreadAllowance allowance(2);
  std::atomic<int> ran{0};
  {
    StartedPool pool(5, allowance.starter());
    EXPECT_EQ(pool.threads(), 2u);
    for (int i = 0; i < 100; ++i) asio::post(pool.pool(), [&] { ++ran; });
    EXPECT_FALSE(pool.add_thread(allowance.starter()));
    allowance.allow(1);  // the limit lifted: it may grow again
    EXPECT_TRUE(pool.add_thread(allowance.starter()));
    EXPECT_EQ(pool.threads(), 3u);
  }
  EXPECT_EQ(ran.load(), 100);
}

TEST(RuntimeThreads, TheLargeParseLaneLeavesAPoolOfFewThreadsOneForItsOtherWork) {
  asio::thread_pool pool(1);
  struct Case {
    std::size_t at_once, pool_threads, expected;
  };
  for (Case c : {Case{4, 8, 4}, Case{4, 3, 2}, Case{2, 2, 1}, Case{3, 1, 1}}) {
    EXPECT_EQ(LargeParseLane(pool, c.at_once, c.pool_threads).at_once(), c.expected)
        << c.at_once << " in a pool of " << c.pool_threads;
  }
  pool.join();
}

}  // namespace
}  // namespace vellumo::server
