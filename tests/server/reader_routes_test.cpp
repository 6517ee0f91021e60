// Reader routes run on the worker that read their request while it serves
// no other connection and a slot is free, on the reader threads otherwise:
// however many reads are in progress, and however long they take, a worker
// stays free for the other connections.

#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "host_fixture.hpp"
#include "private_server/runtime.hpp"

namespace vellumo::server {
namespace {

namespace http = boost::beast::http;

TEST(ReaderRoutes, ReadsThatDoNotEndNeverHoldEveryWorkerAndEachAnswersOnceReleased) {
  std::atomic<int> started{0};
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  test::HostFixture host([&](RouteTable& t) {
    t.no_body(
        http::verb::get, "/test/read-wait", Access::open,
        [&](const RouteContext&) -> Reply {
          ++started;
          released.wait();
          return api::Json{{"read", true}};
        },
        Runs::on_reader);
  });
  // More reads than there are workers and reader threads together.
  constexpr int READS = 12;
  std::vector<std::future<test::HttpResponse>> reads;
  for (int i = 0; i < READS; ++i) reads.push_back(std::async(std::launch::async, [&] { return host.get("/test/read-wait"); }));
  // At least the reader threads' share is running before the checks below.
  while (started < static_cast<int>(Runtime::READER_THREADS)) std::this_thread::yield();
  EXPECT_EQ(host.get("/health").status, 200);
  EXPECT_EQ(host.get("/test/no-such-route").status, 404);
  release.set_value();
  for (auto& read : reads) {
    auto answer = read.get();
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, R"({"read":true})");
  }
  EXPECT_EQ(started.load(), READS);
}

TEST(ReaderRoutes, AReadThatThrowsAnswers500AndLaterReadsAreServed) {
  std::atomic<int> calls{0};
  test::HostFixture host([&](RouteTable& t) {
    t.no_body(
        http::verb::get, "/test/read-throws", Access::open,
        [&](const RouteContext&) -> Reply {
          if (++calls % 2 == 1) throw std::runtime_error("page torn");
          return api::Json{{"read", true}};
        },
        Runs::on_reader);
  });
  auto connection = host.connect();
  for (int i = 0; i < 20; ++i) {
    auto answer = connection.send(test::HttpRequest::get("/test/read-throws"));
    if (i % 2 == 0) {
      EXPECT_EQ(answer.status, 500) << i;
      EXPECT_EQ(answer.body, R"({"error":"Private host task failed: page torn"})") << i;
    } else {
      EXPECT_EQ(answer.status, 200) << i;
    }
  }
}

}  // namespace
}  // namespace vellumo::server
