#pragma once

// An asio::thread_pool whose threads are started here, through a
// ThreadStarter, instead of by the pool's constructor. asio's constructor
// starts all its threads itself and throws when the system refuses one; the
// threads it had started then wait forever in the pool's destructor, or, on
// a thread that runs out of work to unwind, std::terminate ends the
// process. Here a refused start leaves the pool with the threads it got.

#include <cstddef>
#include <thread>
#include <vector>

#include <boost/asio/thread_pool.hpp>

#include "common/thread_start.hpp"

namespace vellumo::server {

class StartedPool {
 public:
  // Starts up to `threads` threads; threads() says how many started.
  StartedPool(std::size_t threads, const ThreadStarter& start);
  // join().
  ~StartedPool();
  StartedPool(const StartedPool&) = delete;
  StartedPool& operator=(const StartedPool&) = delete;

  boost::asio::thread_pool& pool() { return pool_; }
  std::size_t threads() const { return threads_.size(); }

  // Starts one more thread; false when the system refuses it.
  bool add_thread(const ThreadStarter& start);

  // Runs what is queued, then ends the threads. Once; later calls return.
  void join();

 private:
  // Constructed with no threads of its own: each of threads_ attaches to it.
  boost::asio::thread_pool pool_{0};
  std::vector<std::thread> threads_;
  bool joined_ = false;
};

}  // namespace vellumo::server
