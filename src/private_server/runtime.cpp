#include "private_server/runtime.hpp"

#include <algorithm>

namespace vellumo::server {

std::size_t Runtime::default_workers() {
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 4);
}

std::size_t Runtime::default_blocking_threads() {
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 8);
}

namespace {
// The connection worker the calling thread is, if it is one.
thread_local WorkerLoad* current_worker = nullptr;
constexpr std::size_t CONTROL_THREADS = 2;
}  // namespace

bool holds_up_no_connection() {
  return current_worker == nullptr || current_worker->connections.load(std::memory_order_relaxed) <= 1;
}

WorkerTaskMark::WorkerTaskMark() : load_(current_worker) {
  if (load_) load_->tasks.fetch_add(1, std::memory_order_relaxed);
}

WorkerTaskMark::~WorkerTaskMark() {
  if (load_) load_->tasks.fetch_sub(1, std::memory_order_relaxed);
}

Runtime::Runtime(std::size_t workers, std::size_t blocking_threads)
    : work_(asio::make_work_guard(io_)),
      blocking_(blocking_threads ? blocking_threads : default_blocking_threads()) {
  std::size_t count = std::max<std::size_t>(2, workers ? workers : default_workers());
  workers_.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    auto worker = std::make_unique<Worker>();
    worker->thread = std::thread([w = worker.get()] {
      current_worker = &w->load;
      w->io.run();
    });
    workers_.push_back(std::move(worker));
  }
  for (std::size_t i = 0; i < CONTROL_THREADS; ++i) control_.emplace_back([this] { io_.run(); });
}

Runtime::~Runtime() {
  // Servers are stopped by their shutdown signals before this; whatever is
  // still queued here belongs to a process that is going away.
  work_.reset();
  io_.stop();
  for (auto& t : control_) t.join();
  for (auto& worker : workers_) {
    worker->work.reset();
    worker->io.stop();
    worker->thread.join();
  }
  blocking_.join();
  readers_.join();
}

std::size_t Runtime::pick_worker() {
  std::size_t best = 0;
  auto rank = [&](std::size_t i) {
    const WorkerLoad& load = workers_[i]->load;
    return std::pair(load.tasks.load(std::memory_order_relaxed) > 0, load.connections.load(std::memory_order_relaxed));
  };
  for (std::size_t i = 1; i < workers_.size(); ++i) {
    if (rank(i) < rank(best)) best = i;
  }
  return best;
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
