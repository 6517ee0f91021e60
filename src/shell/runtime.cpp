#include "shell/runtime.hpp"

#include <thread>

namespace vellumo::shell {

Runtime::~Runtime() {
  std::lock_guard lock(queue_->mutex);
  queue_->stopping = true;
  queue_->ready.notify_all();
}

unsigned Runtime::start_workers() {
  std::lock_guard lock(start_mutex_);
  while (started_ < workers_) {
    // Workers own the queue with the runtime, so a detached worker never
    // outlives what it reads.
    auto worker = start_([queue = queue_] {
      for (;;) {
        std::function<void()> next;
        {
          std::unique_lock lock(queue->mutex);
          queue->ready.wait(lock, [&] { return queue->stopping || !queue->tasks.empty(); });
          if (queue->tasks.empty()) return;
          next = std::move(queue->tasks.front());
          queue->tasks.pop_front();
        }
        next();
      }
    });
    if (!worker) break;  // the system's limit: the next spawn tries again
    worker->detach();
    ++started_;
  }
  return started_;
}

bool Runtime::spawn(std::function<void()> task) {
  if (start_workers() == 0) return false;
  std::lock_guard lock(queue_->mutex);
  queue_->tasks.push_back(std::move(task));
  queue_->ready.notify_one();
  return true;
}

}  // namespace vellumo::shell
