#pragma once

// The shell's asynchronous run time: a pool of worker threads, started on
// first use, on which commands run tasks that may block (the Private host
// commands). Thread-safe.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace vellumo::shell {

class Runtime {
 public:
  explicit Runtime(unsigned workers = 4) : workers_(workers == 0 ? 1 : workers) {}
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;
  // Idle workers end; a task still running keeps its thread until it returns
  // or the process ends (nothing waits for a running Private host).
  ~Runtime();

  // Runs `task` on a worker thread, detached. Safe from any thread.
  void spawn(std::function<void()> task);

 private:
  struct Queue {
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<std::function<void()>> tasks;
    bool stopping = false;
  };
  unsigned workers_;
  std::once_flag started_;
  std::shared_ptr<Queue> queue_ = std::make_shared<Queue>();
};

}  // namespace vellumo::shell
