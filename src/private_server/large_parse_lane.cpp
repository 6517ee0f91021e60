/*
 * Keeps a count of running chains of tasks under a cap: push starts a chain on the pool or queues
 * the task, and run_from feeds its chain from that queue.
 */
#include "private_server/large_parse_lane.hpp"

#include <algorithm>
#include <thread>

#include <boost/asio/post.hpp>

namespace vellumo::server {

std::size_t LargeParseLane::default_at_once() {
  // A core count that cannot be told reads as 0 and still gives 1; 12 cores give 3.
  return std::clamp<std::size_t>(std::thread::hardware_concurrency() / 4, 1, 4);
}

LargeParseLane::LargeParseLane(asio::thread_pool& pool, std::size_t at_once, std::size_t pool_threads)
    : pool_(pool),
      at_once_(std::min(at_once ? at_once : default_at_once(), std::max<std::size_t>(1, pool_threads - 1))) {}

void LargeParseLane::push(std::unique_ptr<QueuedTask> task) {
  {
    std::lock_guard lock(mutex_);
    if (running_ >= at_once_) {
      waiting_.push_back(std::move(task));
      return;
    }
    ++running_;
  }
  asio::post(pool_, [self = shared_from_this(), task = std::move(task)]() mutable { self->run_from(std::move(task)); });
}

void LargeParseLane::run_from(std::unique_ptr<QueuedTask> task) {
  while (task) {
    task->run();
    task.reset();
    std::lock_guard lock(mutex_);
    // Checked and counted down under one lock, so no push can queue a task behind the last chain's
    // back.
    if (waiting_.empty()) {
      --running_;
      return;
    }
    task = std::move(waiting_.front());
    waiting_.pop_front();
  }
}

}  // namespace vellumo::server
