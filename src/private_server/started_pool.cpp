#include "private_server/started_pool.hpp"

namespace vellumo::server {

StartedPool::StartedPool(std::size_t threads, const ThreadStarter& start) {
  for (std::size_t i = 0; i < threads && add_thread(start); ++i) {
  }
}

StartedPool::~StartedPool() { join(); }

bool StartedPool::add_thread(const ThreadStarter& start) {
  // Room first: a started thread must never be dropped joinable.
  threads_.reserve(threads_.size() + 1);
  auto thread = start([this] { pool_.attach(); });
  if (!thread) return false;
  threads_.push_back(std::move(*thread));
  return true;
}

void StartedPool::join() {
  if (joined_) return;
  joined_ = true;
  // wait() gives up the work the pool's constructor counted: the attached
  // threads return once the queue is empty. (join() would not: it joins only
  // the threads the pool started itself, and it started none.)
  pool_.wait();
  for (auto& thread : threads_) thread.join();
}

}  // namespace vellumo::server
