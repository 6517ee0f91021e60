#pragma once

// The asynchronous run time of the Private host: the connections' workers,
// each one thread with an io_context of its own (a connection stays on the
// worker it was given, and its requests, its store task when the store is
// free, and its answers run there); a control io_context on two threads
// (the accept loop, the server's timers, and the store's queued tasks,
// StoreOwner below); and a blocking pool for the work that must not hold up
// either: file reads and writes, password derivation, the summaries
// prepared at start.
//
// Under a process or thread limit the system may refuse some of these
// threads: the run time then runs on those it got, as long as it has one of
// each kind (can_run); with fewer it cannot serve at all, and a host start
// answers NO_MORE_THREADS.

#include <atomic>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/defer.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "common/result.hpp"
#include "common/thread_start.hpp"
#include "private_server/started_pool.hpp"

namespace vellumo::server {

namespace asio = boost::asio;

// What a connection worker has on hand, read when a new connection is given
// to one (Runtime::pick_worker).
struct WorkerLoad {
  std::atomic<std::size_t> connections{0};
  // Tasks running on the worker now (a store task, a reader route): 0 or 1,
  // the worker runs one thing at a time.
  std::atomic<std::size_t> tasks{0};
};

// While alive, counts a task as running on the connection worker whose
// load is `worker` (on none when it is null: the caller is on no worker).
class WorkerTaskMark {
 public:
  explicit WorkerTaskMark(WorkerLoad* worker) : load_(worker) {
    if (load_) load_->tasks.fetch_add(1, std::memory_order_relaxed);
  }
  ~WorkerTaskMark() {
    if (load_) load_->tasks.fetch_sub(1, std::memory_order_relaxed);
  }
  WorkerTaskMark(const WorkerTaskMark&) = delete;
  WorkerTaskMark& operator=(const WorkerTaskMark&) = delete;

 private:
  WorkerLoad* load_;
};

// Whether a task run by a caller on the connection worker whose load is
// `worker` holds up no other connection: true when the caller is on no
// worker (null), and on a worker that serves one connection only (the
// caller's). The session passes its own worker's load, which the listener
// gave it at accept: one load from the session, where a thread-local
// record of the calling thread's worker was one load from the thread and
// a call into runtime.cpp.
inline bool holds_up_no_connection(const WorkerLoad* worker) {
  return worker == nullptr || worker->connections.load(std::memory_order_relaxed) <= 1;
}

// A host start's answer when the run time cannot run.
inline constexpr std::string_view NO_MORE_THREADS =
    "The Private host could not start: this computer allows it no more threads.";

// How many threads of each kind a run time has, or asked for.
struct RuntimeThreads {
  std::size_t workers = 0;
  std::size_t control = 0;
  std::size_t blocking = 0;
  std::size_t readers = 0;

  friend bool operator==(const RuntimeThreads&, const RuntimeThreads&) = default;
};

class Runtime {
 public:
  // 0 picks the sizes below (default_workers, default_blocking_threads). At
  // least two connection workers. Threads are started through `start`: one
  // of each kind first, then the rest in turns, until all run or the system
  // refuses one (the run time keeps those it got).
  explicit Runtime(std::size_t workers = 0, std::size_t blocking_threads = 0,
                   const ThreadStarter& start = try_start_thread);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // True when it got at least one thread of each kind: it serves, perhaps on
  // fewer threads than it asked for (started() below wanted()).
  bool can_run() const;
  RuntimeThreads started() const;
  RuntimeThreads wanted() const { return wanted_; }

  // The control context: listeners, timers, strands of the server's
  // bookkeeping, the store's queue. Two threads, so a queued store task in
  // progress on one never stalls the accept loop (one only, when the system
  // allowed no second: the accept loop then waits for the task).
  asio::io_context& io() { return io_; }
  asio::thread_pool& blocking() { return blocking_.pool(); }
  std::size_t blocking_threads() const { return blocking_.threads(); }
  // The routes that only read (Runs::on_reader): as many threads as the
  // store has readers, so a read never waits for a file copy or a password.
  asio::thread_pool& readers() { return readers_.pool(); }
  static constexpr std::size_t READER_THREADS = 4;

  // The connection workers. A connection is moved onto the one pick_worker
  // names when it is accepted, and stays there.
  std::size_t worker_count() const { return workers_.size(); }
  asio::io_context& worker_io(std::size_t worker) { return workers_[worker]->io; }
  WorkerLoad& worker_load(std::size_t worker) { return workers_[worker]->load; }
  // The worker for a new connection: one that runs no task, with the fewest
  // connections; when every one runs a task, the one with the fewest.
  std::size_t pick_worker();

  // How many reader tasks may run on connection workers at once
  // (WorkerSlots): all workers but one, which stays free of reads for the
  // new connections given to it, however long a read takes (none when the
  // system allowed one worker only).
  std::size_t worker_reader_slots() const { return workers_.empty() ? 0 : workers_.size() - 1; }

  // One worker per core, 2 to 4: more made guarded reads no faster on an
  // 8-core machine (the clients share it), each idle one is another thread
  // to wake. Each worker is one thread on an io_context of its own, because
  // of what several threads on one io_context cost a connection: the thread
  // that sees a request arrive wakes an idle one to wait for the next event
  // before it runs the request, so each request ran on another thread (and
  // core) than the last. Measured on saves over one connection (synchronous
  // FULL, 8 vCPUs, paired runs under load 10-17), one io_context on four
  // threads against four workers of their own: futex calls 1.73 -> 0.001 a
  // save, CPU migrations 1.14 -> 0.08, context switches 4.5 -> 3.1, CPU
  // 152 -> 120 us; saves/s over the raw SQLite loop's, median of 5 pairs,
  // 0.36 -> 0.73. A bare Beast handler over one connection answered twice
  // as many requests (10.8k -> 21.4k/s). What that costs: a worker runs
  // one thing at a time, so a task that would hold up its other
  // connections (a save's fsync, a read) runs there only while it serves
  // no other connection (holds_up_no_connection); otherwise on the store's
  // queue or the reader threads, as it did when every worker was busy.
  static std::size_t default_workers();
  // One thread per core, 2 to 8: the pool's tasks are file operations,
  // password derivation and the summaries at start, which use a core each
  // while they run; store calls no longer wait here.
  static std::size_t default_blocking_threads();

 private:
  struct Worker {
    asio::io_context io{1};
    asio::executor_work_guard<asio::io_context::executor_type> work{asio::make_work_guard(io)};
    WorkerLoad load;
    std::thread thread;
  };

  // Each returns false when the system refuses the thread.
  bool add_worker(const ThreadStarter& start);
  bool add_control_thread(const ThreadStarter& start);
  // Ends every thread started so far: the control context and the workers
  // at once, the two pools after what they hold. Once.
  void stop();

  RuntimeThreads wanted_;
  asio::io_context io_;
  asio::executor_work_guard<asio::io_context::executor_type> work_;
  StartedPool blocking_;
  StartedPool readers_;
  std::vector<std::thread> control_;
  std::vector<std::unique_ptr<Worker>> workers_;
  bool stopped_ = false;
};

// A task of any type, kept by value in a queue until a thread runs it.
class QueuedTask {
 public:
  virtual ~QueuedTask() = default;
  virtual void run() = 0;

  template <class Task>
  static std::unique_ptr<QueuedTask> of(Task task) {
    struct Held final : QueuedTask {
      explicit Held(Task t) : task(std::move(t)) {}
      void run() override { task(); }
      Task task;
    };
    return std::make_unique<Held>(std::move(task));
  }
};

// The owner of a store: runs its tasks one at a time, in the order they
// came, without a thread of its own. A task that finds the store free runs
// at once on the calling thread (no hop, no wake-up: run_on_store does so
// where it holds up no other connection); one that finds it busy waits in
// the queue, which the finishing task hands to the control context
// (`io`), whose thread runs the queued tasks in a row. The lock here guards
// the queue only, for a push or a pop, never a task.
class StoreOwner : public std::enable_shared_from_this<StoreOwner> {
 public:
  explicit StoreOwner(asio::io_context& io) : io_(io) {}

  // True: the caller holds the store until release().
  bool try_acquire();
  void release();

  // Runs `task` once the store is free, on a worker of the io_context.
  template <class Task>
  void enqueue(Task task) {
    push(QueuedTask::of(std::move(task)));
  }

 private:
  void push(std::unique_ptr<QueuedTask> task);
  void drain();

  asio::io_context& io_;
  std::mutex mutex_;
  bool busy_ = false;
  std::deque<std::unique_ptr<QueuedTask>> queue_;
};

// A bounded number of places for tasks to run on the connection worker that
// has them instead of hopping to a pool: a task that takes a slot runs at
// once, one that finds none free goes to the pool as before. The reader
// routes (Runs::on_reader) take one only on a worker that serves no other
// connection, the one-record reads (Runs::one_read) on any: a guarded read
// through the reader pool paid two hand-offs, each a wake-up of an idle
// thread (measured under load: most of a read's extra latency over a bare
// handler).
class WorkerSlots {
 public:
  explicit WorkerSlots(std::size_t count) : free_(count) {}

  // True: the caller holds a slot until give_back().
  bool try_take() {
    std::size_t free = free_.load(std::memory_order_relaxed);
    while (free > 0) {
      if (free_.compare_exchange_weak(free, free - 1, std::memory_order_acquire, std::memory_order_relaxed)) return true;
    }
    return false;
  }
  void give_back() { free_.fetch_add(1, std::memory_order_release); }

 private:
  std::atomic<std::size_t> free_;
};

namespace detail {
// What a task gives back: its value, or (it threw) an Error with the
// exception's text.
template <class F>
auto call_capturing(F& fn) -> Result<std::invoke_result_t<F&>> {
  try {
    return fn();
  } catch (const std::exception& e) {
    return fail(e.what());
  } catch (...) {
    return fail("unknown failure");
  }
}

// call_capturing(fn) on this thread, counted as a task of `worker` (the
// caller's connection worker, or null) while it runs
// (Runtime::pick_worker gives new connections to workers that run none).
template <class F>
auto call_counted(WorkerLoad* worker, F& fn) -> Result<std::invoke_result_t<F&>> {
  WorkerTaskMark running(worker);
  return call_capturing(fn);
}
}  // namespace detail

// Hands `fn` to `post` (which runs it on some other thread) and resumes
// the awaiting coroutine on its own executor with what it answered; the
// worker it came from is free meanwhile. One queue entry each way: co_spawn
// would add a post to enter the task and another to leave it, each a
// wake-up of an idle thread.
template <class Post, class F>
auto run_posted(Post post, F fn) -> asio::awaitable<Result<std::invoke_result_t<F&>>> {
  using Outcome = Result<std::invoke_result_t<F&>>;
  return asio::async_initiate<const asio::use_awaitable_t<>, void(Outcome)>(
      [post = std::move(post)](auto handler, F task) mutable {
        post([handler = std::move(handler), task = std::move(task)]() mutable {
          Outcome outcome = detail::call_capturing(task);
          auto home = asio::get_associated_executor(handler);
          asio::dispatch(home, [handler = std::move(handler), outcome = std::move(outcome)]() mutable {
            std::move(handler)(std::move(outcome));
          });
        });
      },
      asio::use_awaitable, std::move(fn));
}

// Runs `fn` on `executor` (the blocking pool, the readers).
template <class Executor, class F>
auto run_on(Executor executor, F fn) -> asio::awaitable<Result<std::invoke_result_t<F&>>> {
  return run_posted([executor](auto task) { asio::post(executor, std::move(task)); }, std::move(fn));
}

// Runs `fn` as a task of `owner` and answers what it answers. Called from a
// coroutine on the connection worker whose load is `worker` (null: on no
// worker): when the store is free and the worker serves no other
// connection, `fn` runs right here, before the coroutine
// goes on; otherwise the task waits its turn in the queue (the control
// context runs it) and the coroutine resumes on its own executor, so a
// save's fsync never holds up the worker's other connections.
template <class F>
auto run_on_store(StoreOwner& owner, WorkerLoad* worker, F fn) -> asio::awaitable<Result<std::invoke_result_t<F&>>> {
  using Outcome = Result<std::invoke_result_t<F&>>;
  if (holds_up_no_connection(worker) && owner.try_acquire()) {
    Outcome outcome = detail::call_counted(worker, fn);
    owner.release();
    co_return outcome;
  }
  co_return co_await asio::async_initiate<const asio::use_awaitable_t<>, void(Outcome)>(
      [&owner](auto handler, F task) {
        owner.enqueue([handler = std::move(handler), task = std::move(task)]() mutable {
          Outcome outcome = detail::call_capturing(task);
          // Resumed after this worker is done with the queue (defer: no
          // other thread is woken for it).
          auto home = asio::get_associated_executor(handler);
          asio::defer(home, [handler = std::move(handler), outcome = std::move(outcome)]() mutable {
            std::move(handler)(std::move(outcome));
          });
        });
      },
      asio::use_awaitable, std::move(fn));
}

}  // namespace vellumo::server
