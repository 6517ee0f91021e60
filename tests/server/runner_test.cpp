// The headless runner as the page's browser tests use it: one JSON command
// per line in, one JSON answer per line out, the host stopped at end of input.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "http_client.hpp"
#include "runner_process.hpp"
#include "temp_dir.hpp"

namespace {

using vellumo::test::RunnerProcess;

// Runs one runner process through a whole life: start, status, refused commands, stop, restart and
// end of input. The order matters, as each answer depends on the state the earlier commands left.
TEST(Runner, AnswersEachCommandOnOneLineAndStopsTheHostAtEndOfInput) {
  vellumo::test::TempDir dir;
  RunnerProcess runner(dir.path().string());
  auto started = runner.command(R"({"command":"start_private_server","lanAccess":false})");
  ASSERT_EQ(started["running"], true) << started.dump();
  EXPECT_EQ(started["localUrl"], "http://127.0.0.1:3584");
  EXPECT_EQ(started["dataDirectory"], (dir.path() / "com.vellumo.desktop" / "private").string());
  EXPECT_EQ(vellumo::test::http_request(3584, vellumo::test::HttpRequest::get("/health")).status, 200);

  // Status must repeat the start answer in full, address and data directory included.
  EXPECT_EQ(runner.command(R"({"command":"private_server_status"})"), started);
  auto bad = runner.command(R"({"command":"start_private_server","lanAccess":"yes"})");
  EXPECT_EQ(bad["error"],
            "invalid args `lanAccess` for command `start_private_server`: invalid type: string \"yes\", expected a boolean");
  // The refused start must leave the running host as it was.
  EXPECT_EQ(runner.command(R"({"command":"private_server_status"})")["running"], true);
  EXPECT_EQ(runner.command(R"({"command":"nope"})")["error"], "Unknown command: nope");
  EXPECT_EQ(runner.command("not json")["error"], "A JSON object is required.");
  EXPECT_EQ(runner.command(R"({"command":"stop_private_server"})")["running"], false);
  // Started again, this time without lanAccess, so that the end of input finds a host that is
  // running and has to be stopped.
  EXPECT_EQ(runner.command(R"({"command":"start_private_server"})")["running"], true);
  EXPECT_EQ(runner.finish(), 0);

  boost::asio::io_context io;
  boost::asio::ip::tcp::socket probe(io);
  boost::system::error_code ec;
  // A refused connection shows that nothing listens on the port any more.
  probe.connect({boost::asio::ip::make_address("127.0.0.1"), 3584}, ec);
  EXPECT_TRUE(ec);
}

}  // namespace
