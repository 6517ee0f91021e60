#include "shell/runtime.hpp"

#include <thread>

namespace vellumo::shell {

Runtime::~Runtime() {
  std::lock_guard lock(queue_->mutex);
  queue_->stopping = true;
  queue_->ready.notify_all();
}

void Runtime::spawn(std::function<void()> task) {
  std::call_once(started_, [this] {
    for (unsigned i = 0; i < workers_; ++i) {
      // Workers own the queue with the runtime, so a detached worker never
      // outlives what it reads.
      std::thread([queue = queue_] {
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
      }).detach();
    }
  });
  std::lock_guard lock(queue_->mutex);
  queue_->tasks.push_back(std::move(task));
  queue_->ready.notify_one();
}

}  // namespace vellumo::shell
