// The headless runner as an unprivileged user under a limit of that user's
// processes and threads (RLIMIT_NPROC, which pthread_create meets as EAGAIN),
// for limits from too few to run at all to more than the host asks for. Each
// start either serves (health, a catalog import, a list read) or answers
// that the computer allows it no more threads, logs it and exits 1; none
// ends in std::terminate. Needs root, to run the runner as another user.

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "http_client.hpp"
#include "runner_process.hpp"
#include "temp_dir.hpp"

namespace {

using nlohmann::json;
using vellumo::test::HttpRequest;
using vellumo::test::RunnerIdentity;
using vellumo::test::RunnerProcess;
using vellumo::test::TempDir;

constexpr const char* NO_MORE_THREADS = "The Private host could not start: this computer allows it no more threads.";
constexpr const char* DEVICE = "thread-limit-host";

// The threads that run as `uid` now, on the whole machine: the limit counts
// them all, so the test's runner must be the only one.
std::size_t threads_of(uid_t uid) {
  std::size_t threads = 0;
  DIR* proc = opendir("/proc");
  if (!proc) return 0;
  while (dirent* entry = readdir(proc)) {
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    std::ifstream status(std::string("/proc/") + entry->d_name + "/status");
    std::string line;
    long real_uid = -1, count = 0;
    while (std::getline(status, line)) {
      if (line.rfind("Uid:", 0) == 0) real_uid = std::strtol(line.c_str() + 4, nullptr, 10);
      if (line.rfind("Threads:", 0) == 0) count = std::strtol(line.c_str() + 8, nullptr, 10);
    }
    if (real_uid == static_cast<long>(uid)) threads += static_cast<std::size_t>(count);
  }
  closedir(proc);
  return threads;
}

// A user id with nothing running: "nobody" may run other programs here.
std::optional<uid_t> idle_uid() {
  for (uid_t uid = 47300; uid < 47400; ++uid) {
    if (threads_of(uid) == 0) return uid;
  }
  return std::nullopt;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

json registration() {
  return {{"accountId", "acc-1"},     {"appVersion", "2.56.1"},   {"companyAddress", "1 Main St"},
          {"companyLogoUrl", ""},     {"companyName", "Acme LLC"}, {"deploymentMode", "private"},
          {"deviceId", DEVICE},       {"deviceName", "HOST-PC"},   {"platform", "windows"},
          {"safetyPasswordRequired", false}};
}

// The runner as `uid` under a limit of `limit` processes and threads, asked
// to start the host; its standard error is kept in `log_path`.
struct LimitedStart {
  LimitedStart(const std::string& data, uid_t uid, rlim_t limit)
      : name("limit " + std::to_string(limit)),
        log_path((logs.path() / "stderr.log").string()),
        runner(data, RunnerIdentity{uid, uid, limit}, log_path) {
    try {
      answer = runner.command(R"({"command":"start_private_server","lanAccess":false})");
    } catch (const std::exception&) {
      ADD_FAILURE() << name << ": the runner ended without an answer (status " << runner.finish() << "): " << log();
    }
  }

  std::string log() const { return read_file(log_path); }

  // Whatever the start did, it did not end in std::terminate.
  void expect_no_abort() const {
    EXPECT_EQ(log().find("terminate called"), std::string::npos) << name << ": " << log();
  }

  const std::string name;
  const TempDir logs;
  const std::string log_path;
  RunnerProcess runner;
  std::optional<json> answer;  // none: the runner ended without one (a failure is added)
};

// The host's own workstation sets it up and reads a list back.
void expect_serves(const std::string& limit) {
  EXPECT_EQ(vellumo::test::http_request(3584, HttpRequest::get("/health")).status, 200) << limit;
  json import = {{"registration", registration()}, {"banks", json::array({{{"id", "b1"}, {"name", "ENBD"}}})}};
  auto imported = vellumo::test::http_request(3584, HttpRequest::json("POST", "/api/private/catalog-import", import.dump()));
  EXPECT_EQ(imported.status, 200) << limit << " " << imported.body;
  auto banks = vellumo::test::http_request(3584, HttpRequest::get("/api/app/banks").header("X-Device-Id", DEVICE));
  ASSERT_EQ(banks.status, 200) << limit << " " << banks.body;
  EXPECT_NE(banks.body.find("\"b1\""), std::string::npos) << limit << " " << banks.body;
}

TEST(ThreadLimit, EveryStartServesOrRefusesWithWordsAndNoneAborts) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to run the host as another user under a thread limit";
  std::optional<uid_t> uid = idle_uid();
  if (!uid) GTEST_SKIP() << "no user id in 47300-47399 without running processes";

  int served = 0, refused = 0, short_of_threads = 0;
  // 1 is the runner's main thread alone; the host asks for up to 18 more.
  for (rlim_t limit : {1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 14, 16, 18, 20, 22, 26, 30}) {
    TempDir data;
    ASSERT_EQ(chown(data.path().c_str(), *uid, *uid), 0);
    LimitedStart start(data.path().string(), *uid, limit);
    const std::string& name = start.name;
    if (!start.answer) continue;
    const json& started = *start.answer;
    if (started.contains("error")) {
      EXPECT_EQ(started["error"], NO_MORE_THREADS) << name;
      EXPECT_EQ(start.runner.finish(), 1) << name;
      EXPECT_NE(start.log().find(std::string("The Private host did not start: ") + NO_MORE_THREADS), std::string::npos)
          << name << ": " << start.log();
      ++refused;
    } else {
      ASSERT_EQ(started["running"], true) << name << " " << started.dump();
      expect_serves(name);
      EXPECT_EQ(start.runner.command(R"({"command":"stop_private_server"})")["running"], false) << name;
      EXPECT_EQ(start.runner.finish(), 0) << name << ": " << start.log();
      if (start.log().find("runs on fewer threads than it asked for") != std::string::npos) ++short_of_threads;
      ++served;
    }
    start.expect_no_abort();
  }
  // The table reaches both sides of the limit, and starts in between.
  EXPECT_GT(refused, 0);
  EXPECT_GT(served, 0);
  EXPECT_GT(short_of_threads, 0);
}

// A full read of the general cheques' summaries (the first list after a
// start, 1,024 rows or more) spreads its parts over helper threads. Under a
// limit that leaves the host its own threads but few or none for those
// helpers, the list is still answered whole.
TEST(ThreadLimit, AFullReadOfManyChequesIsAnsweredWhateverHelpersTheSystemRefuses) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to run the host as another user under a thread limit";
  std::optional<uid_t> uid = idle_uid();
  if (!uid) GTEST_SKIP() << "no user id in 47300-47399 without running processes";
  constexpr int CHEQUES = 3000;

  TempDir data;
  ASSERT_EQ(chown(data.path().c_str(), *uid, *uid), 0);
  {
    TempDir logs;
    RunnerProcess runner(data.path().string(), RunnerIdentity{*uid, *uid, 4096}, (logs.path() / "stderr.log").string());
    ASSERT_EQ(runner.command(R"({"command":"start_private_server","lanAccess":false})")["running"], true);
    expect_serves("seeding");
    for (int i = 0; i < CHEQUES; ++i) {
      json cheque = {{"chequebookId", "cb-1"}, {"payee", "Payee " + std::to_string(i)}, {"chequeNumber", 100000 + i}};
      auto saved = vellumo::test::http_request(
          3584, HttpRequest::json("POST", "/api/app/general-cheques", cheque.dump()).header("X-Device-Id", DEVICE));
      ASSERT_EQ(saved.status, 200) << saved.body;
    }
    EXPECT_EQ(runner.command(R"({"command":"stop_private_server"})")["running"], false);
    EXPECT_EQ(runner.finish(), 0);
  }

  int listed = 0;
  for (rlim_t limit : {5, 6, 7, 8, 10, 12, 14, 16, 18, 20, 22, 26}) {
    LimitedStart start(data.path().string(), *uid, limit);
    if (!start.answer) continue;
    if (!start.answer->contains("error")) {
      auto page = vellumo::test::http_request(
          3584, HttpRequest::get("/api/app/general-cheques?page=1&pageSize=5").header("X-Device-Id", DEVICE));
      ASSERT_EQ(page.status, 200) << start.name << " " << page.body;
      EXPECT_EQ(json::parse(page.body)["pagination"]["total"], CHEQUES) << start.name;
      EXPECT_EQ(start.runner.command(R"({"command":"stop_private_server"})")["running"], false) << start.name;
      ++listed;
    }
    start.runner.finish();
    start.expect_no_abort();
  }
  EXPECT_GT(listed, 0);
}

}  // namespace
