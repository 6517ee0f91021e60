#include "private_server/database/read_pin.hpp"

#include <utility>

namespace vellumo::db {

ReadPin::ReadPin(std::unique_ptr<Connection> connection, StoreLock& store_lock, const ThreadStarter& start)
    : connection_(std::move(connection)), store_lock_(store_lock) {
  if (connection_) watcher_ = start([this] { watch(); });
}

ReadPin::~ReadPin() {
  if (watcher_) {
    {
      std::lock_guard hold(watch_mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    watcher_->join();
  }
  release();
}

void ReadPin::hold() {
  if (!watcher_ || held()) return;
  if (!connection_->run_cached("BEGIN") || !connection_->run_cached("SELECT 1 FROM schema_migrations LIMIT 1")) {
    connection_->rollback_if_open();
    return;
  }
  held_.store(true, std::memory_order_relaxed);
  // A hold comes with a read: the first tick must not take it for idle.
  read_since_tick_.store(true, std::memory_order_relaxed);
  std::lock_guard hold(watch_mutex_);
  if (sleeping_) wake_.notify_one();
}

void ReadPin::release() {
  if (!held()) return;
  connection_->rollback_if_open();
  held_.store(false, std::memory_order_relaxed);
}

void ReadPin::watch() {
  std::unique_lock lock(watch_mutex_);
  while (!stopping_) {
    if (!held()) {
      // Nothing to let go of: sleep until a hold (it wakes us) or the stop.
      sleeping_ = true;
      wake_.wait(lock, [&] { return stopping_ || held(); });
      sleeping_ = false;
      continue;
    }
    if (wake_.wait_for(lock, IDLE_TICK, [&] { return stopping_; })) break;
    if (read_since_tick_.exchange(false, std::memory_order_relaxed)) continue;
    lock.unlock();
    {
      // A busy store lets go of the pin at the start of its hold.
      std::unique_lock<StoreLock> store(store_lock_, std::try_to_lock);
      if (store.owns_lock()) release();
    }
    lock.lock();
  }
}

}  // namespace vellumo::db
