// The store's owner: its tasks run one at a time whoever sends them, a task
// that finds the store free runs on the sender's own thread, a failing task
// answers its failure and the next one still runs; route bodies that run on
// the pool do not hold up the store's tasks, and a store task that takes
// long on the worker that runs it (a save waiting on the disk) holds up no
// other connection.

#include <atomic>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/strand.hpp>

#include "host_fixture.hpp"
#include "private_server/runtime.hpp"

namespace vellumo::server {
namespace {

namespace http = boost::beast::http;

// Runs `body` as a coroutine on its own strand of `runtime` and waits for it.
template <class T>
T run_coroutine(Runtime& runtime, std::function<asio::awaitable<T>()> body) {
  std::promise<T> answer;
  asio::co_spawn(asio::make_strand(runtime.io()), body, [&answer](std::exception_ptr failure, T value) {
    if (failure) {
      answer.set_exception(failure);
    } else {
      answer.set_value(std::move(value));
    }
  });
  return answer.get_future().get();
}

TEST(StoreOwner, TasksFromManyConnectionsRunOneAtATimeAndEachAnswersItsOwn) {
  Runtime runtime(4, 2);
  auto owner = std::make_shared<StoreOwner>(runtime.io());
  std::atomic<int> running{0};
  std::atomic<int> most{0};
  constexpr int SENDERS = 16;
  constexpr int TASKS = 50;
  std::vector<std::future<int>> sums;
  for (int sender = 0; sender < SENDERS; ++sender) {
    sums.push_back(std::async(std::launch::async, [&, sender] {
      return run_coroutine<int>(runtime, [&, sender]() -> asio::awaitable<int> {
        int sum = 0;
        for (int i = 0; i < TASKS; ++i) {
          auto answer = co_await run_on_store(*owner, nullptr, [&, i] {
            int now = ++running;
            int seen = most.load();
            while (now > seen && !most.compare_exchange_weak(seen, now)) {
            }
            std::this_thread::yield();
            --running;
            return sender * 1000 + i;
          });
          sum += answer ? *answer - sender * 1000 : -100000;
        }
        co_return sum;
      });
    }));
  }
  for (auto& sum : sums) EXPECT_EQ(sum.get(), TASKS * (TASKS - 1) / 2);
  EXPECT_EQ(most.load(), 1);
}

TEST(StoreOwner, AFreeStoreRunsTheTaskOnTheSendersThreadAndAFailureIsAnAnswer) {
  Runtime runtime(2, 2);
  auto owner = std::make_shared<StoreOwner>(runtime.io());
  auto same_thread = run_coroutine<bool>(runtime, [&]() -> asio::awaitable<bool> {
    auto sender = std::this_thread::get_id();
    auto ran_on = co_await run_on_store(*owner, nullptr, [] { return std::this_thread::get_id(); });
    co_return ran_on && *ran_on == sender;
  });
  EXPECT_TRUE(same_thread);

  // Held elsewhere: the task waits its turn, then runs; a task that throws
  // answers the exception's text and does not keep the store.
  ASSERT_TRUE(owner->try_acquire());
  std::promise<void> sending;
  auto texts = std::async(std::launch::async, [&] {
    return run_coroutine<std::string>(runtime, [&]() -> asio::awaitable<std::string> {
      sending.set_value();
      auto failed = co_await run_on_store(*owner, nullptr, []() -> int { throw std::runtime_error("disk on fire"); });
      auto next = co_await run_on_store(*owner, nullptr, [] { return std::string("next"); });
      co_return (failed ? std::string("no failure") : failed.error().message) + "|" + (next ? *next : "none");
    });
  });
  sending.get_future().wait();
  owner->release();
  EXPECT_EQ(texts.get(), "disk on fire|next");
}

TEST(StoreOwner, ARouteBodyOnThePoolDoesNotHoldUpTheStoresTasks) {
  std::atomic<bool> pool_started{false};
  std::promise<void> release_pool;
  std::shared_future<void> pool_released = release_pool.get_future().share();
  test::HostFixture host([&](RouteTable& t) {
    t.no_body(
        http::verb::get, "/test/pool-wait", Access::open,
        [&](const RouteContext&) -> Reply {
          pool_started = true;
          pool_released.wait();
          return api::Json{{"pool", true}};
        },
        Runs::on_pool);
  });
  auto waiting = std::async(std::launch::async, [&] { return host.get("/test/pool-wait"); });
  while (!pool_started) std::this_thread::yield();
  // The health check reads the store: it answers while the pool body waits.
  EXPECT_EQ(host.get("/health").status, 200);
  release_pool.set_value();
  EXPECT_EQ(waiting.get().status, 200);
}

TEST(StoreOwner, WhileASaveHoldsTheStoreOnAWorkerOtherConnectionsAreAnsweredAndTheNextSaveWaitsItsTurn) {
  std::atomic<bool> holding{false};
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::mutex order_mutex;
  std::vector<std::string> order;
  const auto ran = [&](const std::string& name) {
    std::lock_guard hold(order_mutex);
    order.push_back(name);
  };
  test::HostFixture host([&](RouteTable& t) {
    // Both run as the store's tasks (the default), as every save does.
    t.no_body(http::verb::post, "/test/save-held", Access::open, [&](const RouteContext&) -> Reply {
      holding = true;
      released.wait();
      ran("held");
      return api::Json{{"saved", "held"}};
    });
    t.no_body(http::verb::post, "/test/save-next", Access::open, [&](const RouteContext&) -> Reply {
      ran("next");
      return api::Json{{"saved", "next"}};
    });
    t.no_body(
        http::verb::get, "/test/read", Access::open, [](const RouteContext&) -> Reply { return api::Json{{"read", true}}; },
        Runs::on_reader);
  });
  auto held = std::async(std::launch::async, [&] { return host.request(test::HttpRequest::make("POST", "/test/save-held")); });
  while (!holding) std::this_thread::yield();
  auto next = std::async(std::launch::async, [&] { return host.request(test::HttpRequest::make("POST", "/test/save-next")); });
  // New connections, each answered while the save still holds its worker
  // and the store.
  EXPECT_EQ(host.get("/health").status, 200);
  EXPECT_EQ(host.get("/test/read").body, R"({"read":true})");
  EXPECT_EQ(host.get("/test/no-such-route").status, 404);
  {
    std::lock_guard hold(order_mutex);
    EXPECT_TRUE(order.empty()) << "a store task ran while another held the store";
  }
  release.set_value();
  EXPECT_EQ(held.get().body, R"({"saved":"held"})");
  EXPECT_EQ(next.get().body, R"({"saved":"next"})");
  EXPECT_EQ(order, (std::vector<std::string>{"held", "next"}));
}

}  // namespace
}  // namespace vellumo::server
