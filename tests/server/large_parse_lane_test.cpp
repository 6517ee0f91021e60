// The large parses' lane: however many tasks are sent, no more than its
// figure run at once, the others start in the order they came as places
// free, and an awaiting coroutine gets its task's answer (or its failure).

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/strand.hpp>

#include "private_server/large_parse_lane.hpp"
#include "private_server/runtime.hpp"

namespace vellumo::server {
namespace {

using namespace std::chrono_literals;

// Tasks that stay running until the test lets them end, one at a time.
struct Held {
  std::mutex mutex;
  std::condition_variable changed;
  int running = 0;
  int most = 0;
  int let_go = 0;
  std::vector<int> started;

  void run(int id) {
    std::unique_lock lock(mutex);
    started.push_back(id);
    most = std::max(most, ++running);
    changed.notify_all();
    changed.wait(lock, [&] { return let_go > 0; });
    --let_go;
    --running;
    changed.notify_all();
  }
  // Waits (bounded) until `count` tasks have started; false when they have not.
  bool wait_started(std::size_t count) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 10s, [&] { return started.size() >= count; });
  }
  void release_one() {
    std::lock_guard lock(mutex);
    ++let_go;
    changed.notify_all();
  }
  bool wait_idle() {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 10s, [&] { return running == 0 && let_go == 0; });
  }
};

TEST(LargeParseLane, NoMoreThanItsFigureRunAtOnceAndTheRestStartInTheOrderTheyCame) {
  for (std::size_t at_once : {1u, 2u, 3u}) {
    asio::thread_pool pool(8);  // more threads than the lane may use
    auto lane = std::make_shared<LargeParseLane>(pool, at_once);
    ASSERT_EQ(lane->at_once(), at_once);
    Held held;
    constexpr int TASKS = 7;
    for (int id = 0; id < TASKS; ++id) lane->post([&held, id] { held.run(id); });
    for (std::size_t ended = 0; ended < TASKS; ++ended) {
      // Before each release the lane is full: every place held, none over.
      const std::size_t expected = std::min<std::size_t>(TASKS, ended + at_once);
      ASSERT_TRUE(held.wait_started(expected)) << at_once;
      {
        std::lock_guard lock(held.mutex);
        EXPECT_EQ(held.started.size(), expected) << at_once;
      }
      held.release_one();
    }
    ASSERT_TRUE(held.wait_idle());
    pool.join();
    EXPECT_EQ(held.most, static_cast<int>(at_once));
    // The first places' tasks start together, in no set order; those that
    // waited start in the order they came.
    std::vector<int> in_order(TASKS);
    for (int id = 0; id < TASKS; ++id) in_order[id] = id;
    std::sort(held.started.begin(), held.started.begin() + static_cast<long>(at_once));
    EXPECT_EQ(held.started, in_order) << at_once;
  }
}

TEST(LargeParseLane, AnAwaitingCoroutineGetsItsTasksAnswerOrFailureOnItsOwnExecutor) {
  Runtime runtime(2, 2);
  auto lane = std::make_shared<LargeParseLane>(runtime.blocking(), 1);
  auto strand = asio::make_strand(runtime.io());
  std::promise<std::pair<int, std::string>> answers;
  asio::co_spawn(
      strand,
      [&]() -> asio::awaitable<std::pair<int, std::string>> {
        auto value = co_await run_in_lane(*lane, [] { return 42; });
        const bool home = strand.running_in_this_thread();
        auto failed = co_await run_in_lane(*lane, []() -> int { throw std::runtime_error("parse blew up"); });
        co_return std::pair{value && home ? *value : -1, failed ? std::string() : failed.error().message};
      },
      [&](std::exception_ptr failure, std::pair<int, std::string> got) {
        if (failure) {
          answers.set_exception(failure);
        } else {
          answers.set_value(std::move(got));
        }
      });
  auto [value, failure] = answers.get_future().get();
  EXPECT_EQ(value, 42);
  EXPECT_EQ(failure, "parse blew up");
}

}  // namespace
}  // namespace vellumo::server
