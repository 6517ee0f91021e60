#pragma once

// The shell's asynchronous run time: a pool of worker threads, started on
// first use, on which commands run tasks that may block (the Private host
// commands). Thread-safe.
//
// Under a process or thread limit the system may refuse workers: the pool
// runs on those it got, and a spawn that finds fewer than it wants tries to
// start the rest again. Only when it has none at all is a task refused.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>

#include "common/thread_start.hpp"

namespace vellumo::shell {

// A command's answer when its task cannot run for want of a thread.
inline constexpr std::string_view NO_WORKER_THREAD = "This computer allows the application no more threads.";

class Runtime {
 public:
  explicit Runtime(unsigned workers = 4, ThreadStarter start = try_start_thread)
      : workers_(workers == 0 ? 1 : workers), start_(std::move(start)) {}
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;
  // Idle workers end; a task still running keeps its thread until it returns
  // or the process ends (nothing waits for a running Private host).
  ~Runtime();

  // Runs `task` on a worker thread, detached. Safe from any thread. False,
  // and `task` dropped unrun, when no worker thread could be started (none
  // has ever run: workers never end before the run time).
  [[nodiscard]] bool spawn(std::function<void()> task);

 private:
  struct Queue {
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<std::function<void()>> tasks;
    bool stopping = false;
  };
  // Starts workers up to workers_, until the system refuses one; answers
  // how many run.
  unsigned start_workers();

  const unsigned workers_;
  const ThreadStarter start_;
  std::mutex start_mutex_;  // started_, and the starts
  unsigned started_ = 0;
  std::shared_ptr<Queue> queue_ = std::make_shared<Queue>();
};

}  // namespace vellumo::shell
