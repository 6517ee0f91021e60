#pragma once

// The headless runner (vellumo-private-host) as a child process with its
// own XDG_DATA_HOME: one JSON command per line to its input, one JSON answer
// per line from its output. The test target defines VELLUMO_RUNNER_PATH.
//
//   RunnerProcess runner(dir.path().string());
//   auto status = runner.command(R"({"command":"start_private_server"})");
//   runner.kill_now();   // SIGKILL, as a power cut would end it
//
// A root test may run it as another user under a limit of that user's
// processes and threads, with its standard error in a file:
//   RunnerProcess runner(dir, RunnerIdentity{uid, gid, 12}, "/tmp/x/err.log");
//
// Ended by its own pid only.

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vellumo::test {

// The user the runner runs as (no supplementary groups), and the most
// processes and threads that user may have at once (RLIMIT_NPROC).
struct RunnerIdentity {
  uid_t uid;
  gid_t gid;
  rlim_t max_threads;
};

class RunnerProcess {
 public:
  explicit RunnerProcess(const std::string& xdg_data_home, std::optional<RunnerIdentity> as = std::nullopt,
                         const std::string& stderr_path = {}) {
    // Built before the fork: the child only calls async-signal-safe
    // functions (the test process may have threads).
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e) {
      if (std::string(*e).rfind("XDG_DATA_HOME=", 0) != 0) env_text.emplace_back(*e);
    }
    env_text.push_back("XDG_DATA_HOME=" + xdg_data_home);
    std::vector<char*> envp;
    for (auto& text : env_text) envp.push_back(text.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(VELLUMO_RUNNER_PATH), nullptr};

    int err = -1;
    if (!stderr_path.empty()) {
      err = open(stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (err < 0) throw std::runtime_error("open " + stderr_path);
    }
    const rlimit limit{as ? as->max_threads : 0, as ? as->max_threads : 0};

    int to_child[2], from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
      dup2(to_child[0], 0);
      dup2(from_child[1], 1);
      close(to_child[0]);
      close(to_child[1]);
      close(from_child[0]);
      close(from_child[1]);
      if (err >= 0) dup2(err, 2);
      // The limit first, while still root; the groups and the group before
      // the user, which gives up the right to change them.
      if (as && (setrlimit(RLIMIT_NPROC, &limit) != 0 || setgroups(0, nullptr) != 0 ||
                 setresgid(as->gid, as->gid, as->gid) != 0 || setresuid(as->uid, as->uid, as->uid) != 0)) {
        _exit(126);
      }
      execve(VELLUMO_RUNNER_PATH, argv, envp.data());
      _exit(127);
    }
    if (err >= 0) close(err);
    close(to_child[0]);
    close(from_child[1]);
    in_ = fdopen(to_child[1], "w");
    out_ = fdopen(from_child[0], "r");
  }

  ~RunnerProcess() {
    if (pid_ > 0) {
      kill_now();
    } else {
      close_pipes();
    }
  }
  RunnerProcess(const RunnerProcess&) = delete;
  RunnerProcess& operator=(const RunnerProcess&) = delete;

  pid_t pid() const { return pid_; }

  nlohmann::json command(const std::string& line) {
    std::fputs((line + "\n").c_str(), in_);
    std::fflush(in_);
    std::string answer;
    char buffer[4096];
    while (answer.empty() || answer.back() != '\n') {
      if (!std::fgets(buffer, sizeof buffer, out_)) throw std::runtime_error("runner closed its output");
      answer += buffer;
    }
    return nlohmann::json::parse(answer);
  }

  // Closes the runner's input (it stops the host and exits) and waits for
  // it; the exit code, or -1 when it did not exit normally.
  int finish() {
    std::fclose(in_);
    in_ = nullptr;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    close_pipes();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // SIGKILL and the wait for it: nothing of the host runs after this.
  void kill_now() {
    ::kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    close_pipes();
  }

 private:
  void close_pipes() {
    if (in_) std::fclose(in_);
    if (out_) std::fclose(out_);
    in_ = nullptr;
    out_ = nullptr;
  }

  pid_t pid_ = -1;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
};

}  // namespace vellumo::test
