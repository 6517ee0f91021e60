// The process and updater plugins as the bridge calls them.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <string>

#include "shell/app_handle.hpp"
#include "shell/invoke.hpp"
#include "shell/plugin.hpp"

namespace fs = std::filesystem;
using namespace vellumo::shell;
using nlohmann::ordered_json;

namespace {

std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// When the restart test re-executes this binary, the new image reports what
// it was started with and leaves before any test runs.
const bool kRestartProbe = [] {
  const char* report = std::getenv("VELLUMO_RESTART_PROBE");
  if (!report) return false;
  // Looked at before this image opens anything that could reuse the number.
  const char* kept = std::getenv("VELLUMO_RESTART_PROBE_FD");
  bool inherited = kept && ::fcntl(std::atoi(kept), F_GETFD) != -1;
  std::ofstream out(report, std::ios::binary);
  out << file_text("/proc/self/cmdline") << "\n";
  out << "inherited:" << (inherited ? "yes" : "no") << "\n";
  out.close();
  std::_Exit(0);
}();

struct Answer {
  std::promise<Reply> promise;
  Responder responder() {
    return Responder([this](Reply reply) { promise.set_value(std::move(reply)); });
  }
};

Invoke call_of(const std::string& command, nlohmann::json args, AppHandle app = {}) {
  Invoke call;
  call.command = command;
  call.payload.args = std::move(args);
  call.app = std::move(app);
  return call;
}

TEST(ProcessPlugin, RestartReExecutesTheProgramWithItsArgumentsAndNoInheritedDescriptors) {
  ASSERT_FALSE(kRestartProbe);
  auto report = fs::temp_directory_path() / ("vellumo-restart-" + std::to_string(::getpid()));
  fs::remove(report);
  int kept = ::dup(STDERR_FILENO);  // not close-on-exec: the restart must not hand it on
  ASSERT_GE(kept, 3);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::setenv("VELLUMO_RESTART_PROBE", report.c_str(), 1);
    ::setenv("VELLUMO_RESTART_PROBE_FD", std::to_string(kept).c_str(), 1);
    auto plugin = process_plugin();
    if (!plugin->initialize(AppHandle(), nullptr)) std::_Exit(2);
    Answer answer;
    auto call = call_of("restart", nlohmann::json::object());
    call.responder = answer.responder();
    plugin->handle("restart", call);
    std::_Exit(3);  // only when the exec failed
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::close(kept);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(file_text(report), file_text("/proc/self/cmdline") + "\ninherited:no\n");
  fs::remove(report);
}

TEST(ProcessPlugin, ExitAnswersAndEndsTheEventLoopWithTheCode) {
  auto core = std::make_shared<AppCore>();
  int exited = -1;
  core->exit = [&](int code) { exited = code; };
  auto plugin = process_plugin();
  ASSERT_TRUE(plugin->initialize(AppHandle(core), nullptr));
  for (auto [args, code] : {std::pair{nlohmann::json::object(), 0}, std::pair{nlohmann::json{{"code", 3}}, 3}}) {
    Answer answer;
    auto call = call_of("exit", args, AppHandle(core));
    call.responder = answer.responder();
    ASSERT_TRUE(plugin->handle("exit", call));
    EXPECT_TRUE(answer.promise.get_future().get().ok);
    EXPECT_EQ(exited, code);
  }
}

// The updater as the bridge reaches it: a release build (this test's) speaks
// HTTPS only, and bad arguments are refused before any work starts.
class UpdaterPluginTest : public ::testing::Test {
 protected:
  Reply run(const std::string& command, nlohmann::json args, const std::string& endpoint) {
    auto core = std::make_shared<AppCore>();
    core->context.package.version = *parse_semantic_version("2.56.1");
    auto plugin = updater_plugin();
    ordered_json settings = {
        {"endpoints", {endpoint}},
        // A well-formed minisign public key; nothing here gets far enough to verify with it.
        {"pubkey",
         "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgRDQ0NTkyQzk2NEY5QkQzNQpSV1ExdmZsa3laSkYxTHB1WXNFa2VRamw4U3k4c0Fta3I2VS9ZNGc2QVJ5Tzc4VE5Cc3d5TmszZQo="}};
    EXPECT_TRUE(plugin->initialize(AppHandle(core), settings));
    Answer answer;
    auto call = call_of(command, std::move(args), AppHandle(core));
    call.responder = answer.responder();
    EXPECT_TRUE(plugin->handle(command, call));
    return answer.promise.get_future().get();
  }
};

TEST_F(UpdaterPluginTest, APlainHttpEndpointIsRefusedInAReleaseBuild) {
  auto reply = run("check", nlohmann::json::object(), "http://127.0.0.1:9/api/updates/latest");
  ASSERT_FALSE(reply.ok);
  EXPECT_EQ(reply.error, "Updates are downloaded over HTTPS only: http://127.0.0.1:9/api/updates/latest");
}

TEST_F(UpdaterPluginTest, AnUnreachableEndpointRejectsTheCheckWithTheReason) {
  auto reply = run("check", nlohmann::json::object(), "https://127.0.0.1:9/api/updates/latest");
  ASSERT_FALSE(reply.ok);
  EXPECT_NE(reply.error.find("The download from https://127.0.0.1:9/api/updates/latest failed"), std::string::npos)
      << reply.error;
}

TEST_F(UpdaterPluginTest, DownloadAndInstallRefusesMissingArgumentsAndUnknownOffers) {
  const std::string endpoint = "https://127.0.0.1:9/api/updates/latest";
  struct Case {
    nlohmann::json args;
    const char* error;
  };
  for (const auto& c : {Case{{{"onEvent", "__CHANNEL__:1"}}, "invalid args `rid`"},
                        Case{{{"rid", 1}}, "invalid args `onEvent`"},
                        Case{{{"rid", 1}, {"onEvent", "not a channel"}}, "invalid args `onEvent`"},
                        Case{{{"rid", 41}, {"onEvent", "__CHANNEL__:1"}}, "The update is no longer available"}}) {
    auto reply = run("download_and_install", c.args, endpoint);
    ASSERT_FALSE(reply.ok) << c.args.dump();
    EXPECT_EQ(reply.error.rfind(c.error, 0), 0u) << reply.error;
  }
}

TEST_F(UpdaterPluginTest, TheEndpointOverrideTakesOnlyALoopbackAddress) {
  // Taken: the check goes to the override (refused there), not to the configured address.
  ::setenv("VELLUMO_UPDATER_ENDPOINT", "https://127.0.0.1:9/latest", 1);
  auto local = run("check", nlohmann::json::object(), "https://127.0.0.2:9/api/updates/latest");
  // Ignored: the configured endpoint stays, and this release build refuses its plain http
  // before any connection.
  ::setenv("VELLUMO_UPDATER_ENDPOINT", "https://updates.example.test/latest", 1);
  auto remote = run("check", nlohmann::json::object(), "http://127.0.0.1:9/api/updates/latest");
  ::unsetenv("VELLUMO_UPDATER_ENDPOINT");
  ASSERT_FALSE(local.ok);
  EXPECT_NE(local.error.find("https://127.0.0.1:9/latest"), std::string::npos) << local.error;
  ASSERT_FALSE(remote.ok);
  EXPECT_EQ(remote.error, "Updates are downloaded over HTTPS only: http://127.0.0.1:9/api/updates/latest");
}

}  // namespace
