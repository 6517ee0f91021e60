#include "private_server/runtime.hpp"

#include <algorithm>

namespace vellumo::server {

std::size_t Runtime::default_workers() {
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 4);
}

std::size_t Runtime::default_blocking_threads() {
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 8);
}

Runtime::Runtime(std::size_t workers, std::size_t blocking_threads)
    : work_(asio::make_work_guard(io_)),
      blocking_(blocking_threads ? blocking_threads : default_blocking_threads()) {
  std::size_t count = std::max<std::size_t>(2, workers ? workers : default_workers());
  workers_.reserve(count);
  for (std::size_t i = 0; i < count; ++i) workers_.emplace_back([this] { io_.run(); });
}

Runtime::~Runtime() {
  // Servers are stopped by their shutdown signals before this; whatever is
  // still queued here belongs to a process that is going away.
  work_.reset();
  io_.stop();
  for (auto& t : workers_) t.join();
  blocking_.join();
  readers_.join();
}

namespace {
// Tasks one worker runs from the queue before it hands the rest on, so the
// answers of the ones it ran are not held back behind a long queue.
constexpr int DRAIN_BATCH = 16;
}  // namespace

bool StoreOwner::try_acquire() {
  std::lock_guard lock(mutex_);
  if (busy_) return false;
  busy_ = true;
  return true;
}

void StoreOwner::release() {
  {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) {
      busy_ = false;
      return;
    }
  }
  // Still busy: the store passes to the queue's first task.
  asio::post(io_, [self = shared_from_this()] { self->drain(); });
}

void StoreOwner::push(std::unique_ptr<QueuedTask> task) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
    if (busy_) return;
    busy_ = true;
  }
  asio::post(io_, [self = shared_from_this()] { self->drain(); });
}

void StoreOwner::drain() {
  for (int ran = 0; ran < DRAIN_BATCH; ++ran) {
    std::unique_ptr<QueuedTask> task;
    {
      std::lock_guard lock(mutex_);
      if (queue_.empty()) {
        busy_ = false;
        return;
      }
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    task->run();
  }
  release();
}

}  // namespace vellumo::server
