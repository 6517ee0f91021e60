#pragma once

// The parses (and frees) of large request bodies: at most a few at once on
// the blocking pool, the others waiting their turn in arrival order. A 10
// MiB body takes a core for 0.1-1 s to parse and as long again to free, more
// as nested objects (a "JSON bomb": 3.5 million empty objects, ≈ 300 MB of
// nodes). Eight peers sending them at once would take every core and
// several GB; with fewer running than there are cores, the io workers and
// the reader threads, and so the host's own workstation, always find one.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "private_server/runtime.hpp"

namespace vellumo::server {

class LargeParseLane : public std::enable_shared_from_this<LargeParseLane> {
 public:
  // `at_once` 0 picks default_at_once(). With `pool_threads`, the pool's
  // count of threads, fewer than those: a pool that the system allowed few
  // threads keeps one for the file operations and passwords (one, when it
  // has one only).
  LargeParseLane(asio::thread_pool& pool, std::size_t at_once, std::size_t pool_threads = SIZE_MAX);

  // A quarter of the cores, 1 to 4.
  static std::size_t default_at_once();
  std::size_t at_once() const { return at_once_; }

  // Runs `task` on the pool once fewer than at_once() are running.
  template <class Task>
  void post(Task task) {
    push(QueuedTask::of(std::move(task)));
  }

 private:
  void push(std::unique_ptr<QueuedTask> task);
  // On a pool thread: runs `task`, then those that waited, until none waits.
  void run_from(std::unique_ptr<QueuedTask> task);

  asio::thread_pool& pool_;
  const std::size_t at_once_;
  std::mutex mutex_;  // the two below, for a push or a pop, never a task
  std::size_t running_ = 0;
  std::deque<std::unique_ptr<QueuedTask>> waiting_;
};

// Runs `fn` in `lane` and resumes the awaiting coroutine on its own executor
// with what it answered (run_on, for the lane).
template <class F>
auto run_in_lane(LargeParseLane& lane, F fn) -> asio::awaitable<Result<std::invoke_result_t<F&>>> {
  return run_posted([&lane](auto task) { lane.post(std::move(task)); }, std::move(fn));
}

}  // namespace vellumo::server
