// list_printers against a real cupsd of its own: a private configuration in a
// temp directory, listening on a loopback port, with two file queues. Skipped
// where cupsd or lpadmin is not installed (Debian: cups-daemon, cups-client).

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <cups/cups.h>

#include "platform/native_commands.hpp"

namespace vellumo::platform {
namespace {

namespace fs = std::filesystem;

// Returns the child's pid without waiting, so the caller has to reap it. execv does not search
// PATH, so argv[0] must be a full path.
pid_t spawn(const std::vector<std::string>& argv) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0), dup2(null, 1), dup2(null, 2);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied from
    // the test process, which exit would run and flush a second time.
    _exit(127);
  }
  return pid;
}

// Blocks until the program ends. Death by a signal gives -1, which no caller can mistake for
// success at 0.
int run(const std::vector<std::string>& argv) {
  const pid_t pid = spawn(argv);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Binding with the port left at 0 makes the kernel choose a free one, and getsockname reads back
// which. The socket never listens and is closed here, which leaves the number for cupsd to bind.
int free_loopback_port() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  return ntohs(addr.sin_port);
}

bool accepts(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(fd);
  return ok;
}

class CupsServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists("/usr/sbin/cupsd") || !fs::exists("/usr/sbin/lpadmin")) {
      // The skip returns from SetUp while dir_ is empty and cupsd_ is -1, so TearDown, which still
      // runs, finds nothing to stop or remove.
      GTEST_SKIP() << "cupsd or lpadmin is not installed (Debian packages cups-daemon, cups-client)";
    }
    dir_ = fs::temp_directory_path() / ("vellumo-cupsd-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    for (const char* sub : {"state", "cache", "spool", "tmp", "log"}) fs::create_directories(dir_ / sub);
    port_ = free_loopback_port();
    // The temporary stream closes at the end of the statement, so the file is complete before
    // cupsd reads it. The policy asks for no login, which lets lpadmin add queues without a
    // password prompt.
    std::ofstream(dir_ / "cupsd.conf") << "Listen 127.0.0.1:" << port_ << "\n"
                                       << "Browsing Off\nLogLevel warn\nDefaultAuthType None\n"
                                       << "<Location />\n  Order allow,deny\n  Allow localhost\n</Location>\n"
                                       << "<Location /admin>\n  Order allow,deny\n  Allow localhost\n</Location>\n"
                                       << "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
    const std::string d = dir_.string();
    std::ofstream(dir_ / "cups-files.conf") << "ServerRoot " << d << "\nStateDir " << d << "/state\nCacheDir " << d
                                            << "/cache\nRequestRoot " << d << "/spool\nTempDir " << d
                                            << "/tmp\nErrorLog " << d << "/log/error_log\nAccessLog " << d
                                            << "/log/access_log\nPageLog " << d << "/log/page_log\n"
                                            << "FileDevice Yes\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n";
    // With -f cupsd stays in the foreground, so the pid kept here is the server itself and
    // TearDown can signal and reap it.
    cupsd_ = spawn({"/usr/sbin/cupsd", "-f", "-c", (dir_ / "cupsd.conf").string(), "-s", (dir_ / "cups-files.conf").string()});
    // Waits at most 200 times 50 ms, about 10 seconds, for the port to open; the assert below then
    // decides.
    for (int i = 0; i < 200 && !accepts(port_); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(accepts(port_)) << "cupsd did not start; see " << d << "/log/error_log";
    server_ = "127.0.0.1:" + std::to_string(port_);
  }

  void TearDown() override {
    if (cupsd_ > 0) {
      kill(cupsd_, SIGTERM);
      // Waiting for the exit keeps the server from writing into its directory while that is being
      // removed.
      waitpid(cupsd_, nullptr, 0);
    }
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  // CUPS keeps the server it first read for the thread; name it each time.
  static Result<nlohmann::ordered_json> list_printers_of(const std::string& server) {
    cupsSetServer(server.c_str());
    auto list = list_printers();
    // Null clears the name, so a later call falls back to the default server instead of this
    // test's, which will be gone.
    cupsSetServer(nullptr);
    return list;
  }

  int lpadmin(std::vector<std::string> args) {
    args.insert(args.begin(), {"/usr/sbin/lpadmin", "-h", server_});
    return run(args);
  }

  fs::path dir_;
  int port_ = 0;
  pid_t cupsd_ = -1;
  std::string server_;
};

TEST_F(CupsServerTest, theQueuesOfALocalCupsdAreListedWithDefaultStateAndMedia) {
  // The place of -E matters: after -p it enables the queue and accepts jobs, while before it
  // lpadmin would take it as a request for encryption.
  ASSERT_EQ(lpadmin({"-p", "vellumo-office", "-E", "-v", "file:///dev/null", "-o", "media-default=iso_a4_210x297mm"}), 0);
  ASSERT_EQ(lpadmin({"-d", "vellumo-office"}), 0);
  ASSERT_EQ(lpadmin({"-p", "vellumo-stopped", "-v", "file:///dev/null"}), 0);  // not enabled: stopped

  const auto list = list_printers_of(server_);
  ASSERT_TRUE(list) << list.error();
  EXPECT_EQ(list->at("platform"), "Linux");
  // Comparing the dumped text checks the order of the keys and of the printers as well as the
  // values.
  EXPECT_EQ(list->at("printers").dump(),
            R"([{"name":"vellumo-office","isDefault":true,"status":"Idle","paperSize":"A4, 210 × 297 mm"},)"
            R"({"name":"vellumo-stopped","isDefault":false,"status":"Stopped","paperSize":null}])");
}

TEST_F(CupsServerTest, aServerWithoutQueuesAnswersAnEmptyListNotAnError) {
  const auto list = list_printers_of(server_);
  ASSERT_TRUE(list) << list.error();
  EXPECT_TRUE(list->at("printers").empty());
}

}  // namespace
}  // namespace vellumo::platform
