// start_private_server, stop_private_server and private_server_status on the
// fixed port 3584 (these tests run serially). Tests never connect to the
// reported lanUrl: it is a LAN address.

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <sys/resource.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/use_future.hpp>
#include <gtest/gtest.h>

#include "http_client.hpp"
#include "private_server/database/private_database.hpp"
#include "private_server/database/resource_store.hpp"
#include "private_server/database/sqlite.hpp"
#include "private_server/host_manager.hpp"
#include "temp_dir.hpp"
#include "thread_allowance.hpp"

namespace vellumo::server {
namespace {

using test::HttpRequest;

constexpr const char* STOPPED =
    R"({"running":false,"lanAccess":false,"bindAddress":null,"localUrl":null,"lanUrl":null,"dataDirectory":null})";

// The files under `folder` that this process holds open.
std::vector<std::string> open_files_under(const std::filesystem::path& folder) {
  std::vector<std::string> open;
  const std::string prefix = folder.string() + "/";
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    auto target = std::filesystem::read_symlink(entry.path(), ec);
    if (!ec && target.string().rfind(prefix, 0) == 0) open.push_back(target.string());
  }
  return open;
}

// `count` cheque jobs written straight into a migrated store, in one
// statement (a save at a time would sync each).
void store_jobs(const std::filesystem::path& data_dir, int count) {
  ASSERT_TRUE(db::open_private_database(data_dir));
  auto connection = db::Connection::open(data_dir / db::PRIVATE_DATABASE_FILE);
  ASSERT_TRUE(connection) << connection.error();
  auto stored = (*connection)->exec(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(count) +
      ") INSERT INTO private_resources (resource_type, id, payload_json, created_at, updated_at) "
      "SELECT 'cheque-job', 'job-' || i, json_object('id', 'job-' || i, 'voucherNo', 'V-' || i, 'customer', "
      "'Customer ' || i, 'createdAt', '2026-03-01T10:00:00.000Z', 'bank', json_object('id', 'bank-1', 'name', "
      "'First Bank')), 1772359200000 + i, 1772359200000 + i FROM n");
  ASSERT_TRUE(stored) << stored.error();
}

class Lifecycle : public ::testing::Test {
 protected:
  test::TempDir dir;
  std::atomic<bool> resolver_fails{false};
  PrivateServerManager manager{[this]() -> Result<std::filesystem::path> {
    if (resolver_fails) return fail("no home for this user");
    return dir.path() / "com.vellumo.desktop";
  }};
  std::string data_dir() const { return (dir.path() / "com.vellumo.desktop" / "private").string(); }
  std::string loopback_status() const {
    return R"({"running":true,"lanAccess":false,"bindAddress":"127.0.0.1:3584","localUrl":"http://127.0.0.1:3584","lanUrl":null,"dataDirectory":)" +
           nlohmann::json(data_dir()).dump() + "}";
  }
  void TearDown() override { stop_private_server(manager); }
};

TEST_F(Lifecycle, StatusBeforeAnyStartAndStopWithNothingRunningAnswerTheStoppedForm) {
  EXPECT_EQ(private_server_status(manager).dump(), STOPPED);
  EXPECT_EQ(stop_private_server(manager).dump(), STOPPED);
}

TEST_F(Lifecycle, ASecondStartWithTheSameFlagKeepsTheRunningHost) {
  auto first = start_private_server(manager, false);
  ASSERT_TRUE(first) << first.error();
  EXPECT_EQ(first->dump(), loopback_status());
  auto kept_open = test::HttpConnection(PRIVATE_HOST_PORT);
  EXPECT_EQ(kept_open.send(HttpRequest::get("/health")).status, 200);

  auto second = start_private_server(manager, false);
  ASSERT_TRUE(second) << second.error();
  EXPECT_EQ(second->dump(), first->dump());
  // Nothing restarted: the connection opened before the second start still serves.
  EXPECT_EQ(kept_open.send(HttpRequest::get("/health")).status, 200);
  EXPECT_EQ(private_server_status(manager).dump(), loopback_status());
  EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(data_dir()) / "assets"));
}

TEST_F(Lifecycle, AStartWithLanAccessReplacesTheLoopbackHost) {
  ASSERT_TRUE(start_private_server(manager, false));
  auto lan = start_private_server(manager, true);
  ASSERT_TRUE(lan) << lan.error();
  EXPECT_EQ((*lan)["running"], true);
  EXPECT_EQ((*lan)["lanAccess"], true);
  EXPECT_EQ((*lan)["bindAddress"], "0.0.0.0:3584");
  EXPECT_EQ((*lan)["localUrl"], "http://127.0.0.1:3584");
  const auto& lan_url = (*lan)["lanUrl"];
  if (!lan_url.is_null()) {
    std::string url = lan_url.get<std::string>();
    EXPECT_EQ(url.rfind("http://", 0), 0u) << url;
    EXPECT_EQ(url.substr(url.size() - 5), ":3584") << url;
    EXPECT_EQ(url.find("http://127."), std::string::npos) << url;
  }
  std::vector<std::string> keys;
  for (const auto& item : lan->items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"running", "lanAccess", "bindAddress", "localUrl", "lanUrl", "dataDirectory"}));
  // The local URL reaches it.
  EXPECT_EQ(test::http_request(PRIVATE_HOST_PORT, HttpRequest::get("/api/private/health")).status, 200);

  auto back = start_private_server(manager, false);
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back->dump(), loopback_status());
}

TEST_F(Lifecycle, APortHeldByAnotherListenerFailsTheStartAndLeavesTheManagerEmpty) {
  boost::asio::io_context io;
  boost::asio::ip::tcp::acceptor holder(io, {boost::asio::ip::make_address("127.0.0.1"), PRIVATE_HOST_PORT});
  auto started = start_private_server(manager, false);
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error().message, "Unable to start Private host on 127.0.0.1:3584: Address already in use");
  EXPECT_EQ(private_server_status(manager).dump(), STOPPED);
  // The database was opened and migrated before the bind.
  auto database = db::open_private_database(data_dir());
  ASSERT_TRUE(database) << database.error();
  auto version = db::check_database_health(**database);
  ASSERT_TRUE(version) << version.error();
  EXPECT_EQ(*version, 3);
}

TEST_F(Lifecycle, AFailedStartAfterARunningHostLeavesNoHost) {
  ASSERT_TRUE(start_private_server(manager, true));
  resolver_fails = true;
  auto restarted = start_private_server(manager, false);
  ASSERT_FALSE(restarted);
  EXPECT_EQ(restarted.error().message, "Unable to resolve app data directory: no home for this user");
  EXPECT_EQ(private_server_status(manager).dump(), STOPPED);
  boost::asio::io_context io;
  boost::asio::ip::tcp::socket probe(io);
  boost::system::error_code ec;
  probe.connect({boost::asio::ip::make_address("127.0.0.1"), PRIVATE_HOST_PORT}, ec);
  EXPECT_TRUE(ec);  // the old host was stopped and stays stopped
}

TEST_F(Lifecycle, AStartRaisesTheDescriptorSoftLimitToTheHardOne) {
  rlimit found{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &found), 0);
  if (found.rlim_max < 64) GTEST_SKIP() << "hard descriptor limit " << found.rlim_max;
  // The usual soft default, or half the hard limit when that is lower.
  rlimit lowered{std::min<rlim_t>(1024, found.rlim_max / 2), found.rlim_max};
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
  auto started = start_private_server(manager, false);
  rlimit after{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &after), 0);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &found), 0);
  ASSERT_TRUE(started) << started.error();
  EXPECT_EQ(after.rlim_cur, found.rlim_max);
  EXPECT_EQ(after.rlim_max, found.rlim_max);
}

// A stop that answers has closed the store: the caller may remove or copy
// the data folder at once. The start's list preparation, still reading the
// jobs when the stop comes, held the store open past the answer, and its
// late close removed the -shm file under a remove_all.
TEST_F(Lifecycle, AStopAnswersOnlyOnceEveryFileOfTheStoreIsClosed) {
  store_jobs(data_dir(), 50000);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(start_private_server(manager, false));
  EXPECT_EQ(stop_private_server(manager).dump(), STOPPED);
  EXPECT_EQ(open_files_under(data_dir()), std::vector<std::string>{});
  std::error_code ec;
  std::filesystem::remove_all(data_dir(), ec);
  EXPECT_FALSE(ec) << ec.message();
}

TEST_F(Lifecycle, TheCoroutineFormsAnswerLikeTheBlockingOnes) {
  boost::asio::io_context io;
  // Result<T> has no default value, which co_spawn's own result slot needs:
  // co_await the start inside a coroutine of the caller's.
  auto started = boost::asio::co_spawn(
      io,
      [this]() -> boost::asio::awaitable<std::string> {
        auto answer = co_await co_start_private_server(manager, false);
        co_return answer ? answer->dump() : "error: " + answer.error().message;
      },
      boost::asio::use_future);
  auto status = boost::asio::co_spawn(io, co_private_server_status(manager), boost::asio::use_future);
  auto stopped = boost::asio::co_spawn(io, co_stop_private_server(manager), boost::asio::use_future);
  io.run();
  EXPECT_EQ(started.get(), loopback_status());
  // Commands run in arrival order: the status sees the started host.
  EXPECT_EQ(status.get().dump(), loopback_status());
  EXPECT_EQ(stopped.get().dump(), STOPPED);
}

// A thread limit: with one thread short of one of each kind the host cannot
// serve, and says so; raised to one of each, the next start serves.
TEST_F(Lifecycle, AStartThatGetsTooFewThreadsAnswersSoAndTheNextStartServesWithOneOfEach) {
  test::ThreadAllowance allowance(3);
  PrivateServerManager limited([this]() -> Result<std::filesystem::path> { return dir.path() / "com.vellumo.desktop"; },
                               allowance.starter());
  auto refused = start_private_server(limited, false);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, NO_MORE_THREADS);
  EXPECT_EQ(private_server_status(limited).dump(), STOPPED);

  // No command thread either: the coroutine start is refused alike, and a
  // status runs on the caller's thread.
  allowance.allow(0);
  boost::asio::io_context io;
  auto co_refused = boost::asio::co_spawn(
      io,
      [&]() -> boost::asio::awaitable<std::string> {
        auto answer = co_await co_start_private_server(limited, false);
        co_return answer ? answer->dump() : answer.error().message;
      },
      boost::asio::use_future);
  auto co_status = boost::asio::co_spawn(io, co_private_server_status(limited), boost::asio::use_future);
  io.run();
  EXPECT_EQ(co_refused.get(), NO_MORE_THREADS);
  EXPECT_EQ(co_status.get().dump(), STOPPED);

  allowance.allow(4);
  auto started = start_private_server(limited, false);
  ASSERT_TRUE(started) << started.error();
  EXPECT_EQ(started->dump(), loopback_status());
  EXPECT_EQ(test::http_request(PRIVATE_HOST_PORT, HttpRequest::get("/health")).status, 200);
  EXPECT_EQ(stop_private_server(limited).dump(), STOPPED);
}

}  // namespace
}  // namespace vellumo::server
