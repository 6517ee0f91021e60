// The headless runner as the page's browser tests use it: one JSON command
// per line in, one JSON answer per line out, the host stopped at end of input.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "http_client.hpp"
#include "temp_dir.hpp"

namespace {

struct Runner {
  pid_t pid = -1;
  FILE* in = nullptr;
  FILE* out = nullptr;

  explicit Runner(const std::string& xdg_data_home) {
    int to_child[2], from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0) throw std::runtime_error("pipe");
    pid = fork();
    if (pid == 0) {
      dup2(to_child[0], 0);
      dup2(from_child[1], 1);
      close(to_child[1]);
      close(from_child[0]);
      setenv("XDG_DATA_HOME", xdg_data_home.c_str(), 1);
      execl(VELLUMO_RUNNER_PATH, VELLUMO_RUNNER_PATH, static_cast<char*>(nullptr));
      _exit(127);
    }
    close(to_child[0]);
    close(from_child[1]);
    in = fdopen(to_child[1], "w");
    out = fdopen(from_child[0], "r");
  }

  nlohmann::json command(const std::string& line) {
    std::fputs((line + "\n").c_str(), in);
    std::fflush(in);
    char buffer[4096];
    if (!std::fgets(buffer, sizeof buffer, out)) throw std::runtime_error("runner closed its output");
    return nlohmann::json::parse(buffer);
  }

  int finish() {
    std::fclose(in);
    int status = 0;
    waitpid(pid, &status, 0);
    std::fclose(out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST(Runner, AnswersEachCommandOnOneLineAndStopsTheHostAtEndOfInput) {
  vellumo::test::TempDir dir;
  Runner runner(dir.path().string());
  auto started = runner.command(R"({"command":"start_private_server","lanAccess":false})");
  ASSERT_EQ(started["running"], true) << started.dump();
  EXPECT_EQ(started["localUrl"], "http://127.0.0.1:3584");
  EXPECT_EQ(started["dataDirectory"], (dir.path() / "com.vellumo.desktop" / "private").string());
  EXPECT_EQ(vellumo::test::http_request(3584, vellumo::test::HttpRequest::get("/health")).status, 200);

  EXPECT_EQ(runner.command(R"({"command":"private_server_status"})"), started);
  auto bad = runner.command(R"({"command":"start_private_server","lanAccess":"yes"})");
  EXPECT_EQ(bad["error"],
            "invalid args `lanAccess` for command `start_private_server`: invalid type: string \"yes\", expected a boolean");
  EXPECT_EQ(runner.command(R"({"command":"private_server_status"})")["running"], true);
  EXPECT_EQ(runner.command(R"({"command":"nope"})")["error"], "Unknown command: nope");
  EXPECT_EQ(runner.command("not json")["error"], "A JSON object is required.");
  EXPECT_EQ(runner.command(R"({"command":"stop_private_server"})")["running"], false);
  EXPECT_EQ(runner.command(R"({"command":"start_private_server"})")["running"], true);
  EXPECT_EQ(runner.finish(), 0);

  boost::asio::io_context io;
  boost::asio::ip::tcp::socket probe(io);
  boost::system::error_code ec;
  probe.connect({boost::asio::ip::make_address("127.0.0.1"), 3584}, ec);
  EXPECT_TRUE(ec);
}

}  // namespace
