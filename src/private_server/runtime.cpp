#include "private_server/runtime.hpp"

#include <algorithm>

namespace vellumo::server {
namespace {

std::size_t default_workers() {
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 4);
}

// Bodies mostly wait on the one database lock; a few more threads than cores
// keep file reads and the guard's password derivation from queueing behind it.
std::size_t default_blocking_threads() {
  return std::clamp<std::size_t>(std::thread::hardware_concurrency() * 2, 4, 16);
}

}  // namespace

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
}

}  // namespace vellumo::server
