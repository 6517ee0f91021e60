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
constexpr std::size_t CONTROL_THREADS = 2;
}  // namespace

Runtime::Runtime(std::size_t workers, std::size_t blocking_threads, const ThreadStarter& start)
    : wanted_{std::max<std::size_t>(2, workers ? workers : default_workers()), CONTROL_THREADS,
              blocking_threads ? blocking_threads : default_blocking_threads(), READER_THREADS},
      work_(asio::make_work_guard(io_)),
      blocking_(0, start),
      readers_(0, start) {
  workers_.reserve(wanted_.workers);
  control_.reserve(wanted_.control);
  try {
    // One of each kind first, so that a low limit leaves a run time that
    // serves on few threads rather than one with many workers and no pool.
    if (!add_worker(start) || !add_control_thread(start) || !blocking_.add_thread(start) ||
        !readers_.add_thread(start)) {
      return;
    }
    // Then the rest in turns, until the first refusal: the limit is reached.
    for (bool more = true; more;) {
      more = false;
      RuntimeThreads now = started();
      if (now.workers < wanted_.workers) {
        if (!add_worker(start)) return;
        more = true;
      }
      if (now.control < wanted_.control) {
        if (!add_control_thread(start)) return;
        more = true;
      }
      if (now.readers < wanted_.readers) {
        if (!readers_.add_thread(start)) return;
        more = true;
      }
      if (now.blocking < wanted_.blocking) {
        if (!blocking_.add_thread(start)) return;
        more = true;
      }
    }
  } catch (...) {
    // Not one started thread may be left joinable when the members go.
    stop();
    throw;
  }
}

bool Runtime::add_worker(const ThreadStarter& start) {
  auto worker = std::make_unique<Worker>();
  auto thread = start([w = worker.get()] { w->io.run(); });
  if (!thread) return false;
  worker->thread = std::move(*thread);
  workers_.push_back(std::move(worker));  // reserved: cannot throw
  return true;
}

bool Runtime::add_control_thread(const ThreadStarter& start) {
  auto thread = start([this] { io_.run(); });
  if (!thread) return false;
  control_.push_back(std::move(*thread));  // reserved: cannot throw
  return true;
}

bool Runtime::can_run() const {
  RuntimeThreads now = started();
  return now.workers > 0 && now.control > 0 && now.blocking > 0 && now.readers > 0;
}

RuntimeThreads Runtime::started() const {
  return {workers_.size(), control_.size(), blocking_.threads(), readers_.threads()};
}

Runtime::~Runtime() { stop(); }

void Runtime::stop() {
  if (stopped_) return;
  stopped_ = true;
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
