// The connection workers: a connection is served by one worker from its
// first request to its last, a store task or a read runs there only when
// the worker serves no other connection, and a new connection goes to a worker that
// runs no task, the one with the fewest connections among those.

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "host_fixture.hpp"
#include "private_server/runtime.hpp"

namespace vellumo::server {
namespace {

namespace http = boost::beast::http;

// Connections opened one after another go to the workers in turn (each new
// one to a worker with the fewest): `count` of them, kept alive.
std::vector<std::unique_ptr<test::HttpConnection>> open_connections(const test::HostFixture& host, std::size_t count) {
  std::vector<std::unique_ptr<test::HttpConnection>> connections;
  for (std::size_t i = 0; i < count; ++i) {
    connections.push_back(std::make_unique<test::HttpConnection>(host.port()));
    // Served once, so the host has taken it in before the next one opens.
    EXPECT_EQ(connections.back()->send(test::HttpRequest::get("/health")).status, 200);
  }
  return connections;
}

TEST(ConnectionWorkers, EveryRequestOfAConnectionAloneOnItsWorkerRunsOnOneThreadStoreTasksAndReadsToo) {
  std::mutex mutex;
  std::vector<std::thread::id> ran;
  const auto note = [&] {
    std::lock_guard hold(mutex);
    ran.push_back(std::this_thread::get_id());
  };
  test::HostFixture host([&](RouteTable& t) {
    t.no_body(http::verb::post, "/test/store", Access::open, [&](const RouteContext&) -> Reply {
      note();
      return api::Json{{"ran", "store"}};
    });
    t.no_body(
        http::verb::get, "/test/read", Access::open,
        [&](const RouteContext&) -> Reply {
          note();
          return api::Json{{"ran", "read"}};
        },
        Runs::on_reader);
  });
  // One connection on each other worker, then this one.
  auto others = open_connections(host, Runtime::default_workers() - 1);
  test::HttpConnection connection(host.port());
  for (int i = 0; i < 20; ++i) {
    const bool store = i % 2 == 0;
    auto answer = store ? connection.send(test::HttpRequest::make("POST", "/test/store"))
                        : connection.send(test::HttpRequest::get("/test/read"));
    ASSERT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, store ? R"({"ran":"store"})" : R"({"ran":"read"})");
  }
  std::lock_guard hold(mutex);
  ASSERT_EQ(ran.size(), 20u);
  EXPECT_EQ(std::set<std::thread::id>(ran.begin(), ran.end()).size(), 1u) << "the connection's requests changed threads";
}

TEST(ConnectionWorkers, ASaveOrAReadOnAWorkerThatServesOtherConnectionsHoldsNoneOfThemUp) {
  for (const Runs runs : {Runs::on_store, Runs::on_reader}) {
    SCOPED_TRACE(runs == Runs::on_store ? "a save" : "a read");
    std::atomic<bool> holding{false};
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    test::HostFixture host([&](RouteTable& t) {
      t.no_body(
          http::verb::post, "/test/held", Access::open,
          [&](const RouteContext&) -> Reply {
            holding = true;
            released.wait();
            return api::Json{{"held", true}};
          },
          runs);
    });
    // One connection on each worker, then one more: it shares the first's.
    auto first = open_connections(host, Runtime::default_workers());
    auto sharing = open_connections(host, 1);
    auto held = std::async(std::launch::async, [&] { return sharing[0]->send(test::HttpRequest::make("POST", "/test/held")); });
    while (!holding) std::this_thread::yield();
    // Every kept-alive connection answers while the task is held, the one
    // on the holding connection's worker among them.
    for (auto& connection : first) {
      auto health = std::async(std::launch::async, [&] { return connection->send(test::HttpRequest::get("/health")); });
      EXPECT_EQ(health.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "held up by the task";
      if (health.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        EXPECT_EQ(health.get().status, 200);
      }
    }
    release.set_value();
    EXPECT_EQ(held.get().body, R"({"held":true})");
  }
}

TEST(ConnectionWorkers, ANewConnectionGoesToAWorkerThatRunsNoTaskAndHasTheFewestConnections) {
  // Declared before the run time, which joins its workers first.
  std::promise<void> started;
  std::promise<void> release;
  std::atomic<int> running_too{0};
  std::promise<void> release_too;
  std::shared_future<void> released_too = release_too.get_future().share();
  Runtime runtime(3, 1);
  ASSERT_EQ(runtime.worker_count(), 3u);
  // Worker 0 runs a task (as a save's fsync or a read holds it).
  asio::post(runtime.worker_io(0), [&] {
    WorkerTaskMark running(&runtime.worker_load(0));
    started.set_value();
    release.get_future().wait();
  });
  started.get_future().wait();
  runtime.worker_load(1).connections = 2;
  runtime.worker_load(2).connections = 3;
  // The least loaded worker runs a task: the next one that does not.
  EXPECT_EQ(runtime.pick_worker(), 1u);
  runtime.worker_load(1).connections = 4;
  EXPECT_EQ(runtime.pick_worker(), 2u);
  // All of them run tasks: the one with the fewest connections.
  for (std::size_t w : {1u, 2u}) {
    asio::post(runtime.worker_io(w), [&, w] {
      WorkerTaskMark running(&runtime.worker_load(w));
      ++running_too;
      released_too.wait();
    });
  }
  while (running_too < 2) std::this_thread::yield();
  EXPECT_EQ(runtime.pick_worker(), 0u);
  release.set_value();
  release_too.set_value();
}

}  // namespace
}  // namespace vellumo::server
