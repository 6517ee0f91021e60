#pragma once

// The asynchronous run time of the Private host: one io_context served by a
// few worker threads (connections, timers, the server task) and a separate
// blocking pool where every route body, storage call and file operation
// runs, so a slow SQLite call never stalls another connection.

#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "common/result.hpp"

namespace vellumo::server {

namespace asio = boost::asio;

class Runtime {
 public:
  // At least two workers, so one busy handler never stalls the accept loop.
  explicit Runtime(std::size_t workers = 0, std::size_t blocking_threads = 0);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  asio::io_context& io() { return io_; }
  asio::thread_pool& blocking() { return blocking_; }

 private:
  asio::io_context io_;
  asio::executor_work_guard<asio::io_context::executor_type> work_;
  asio::thread_pool blocking_;
  std::vector<std::thread> workers_;
};

namespace detail {
// What a blocking task gives back: its value, or (it threw) an Error with the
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
}  // namespace detail

// Runs `fn` on the blocking pool and resumes the awaiting coroutine on its
// own executor; the worker thread is free meanwhile.
template <class F>
auto run_blocking(asio::thread_pool& pool, F fn) -> asio::awaitable<Result<std::invoke_result_t<F&>>> {
  using Outcome = Result<std::invoke_result_t<F&>>;
  co_return co_await asio::co_spawn(
      pool, [fn = std::move(fn)]() mutable -> asio::awaitable<Outcome> { co_return detail::call_capturing(fn); },
      asio::use_awaitable);
}

}  // namespace vellumo::server
