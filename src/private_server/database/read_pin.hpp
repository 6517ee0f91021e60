#pragma once

// The pin: a read-only connection that stays inside a read transaction on
// the newest committed state between the store's holds of its lock, while
// reads come.
//
// Why: every reader's transaction takes the read mark of that state in the
// log's shared index, and SQLite locks a mark with a system call (fcntl)
// only when no other connection of the process holds it. Without the pin
// the readers' marks came and went with them, two system calls a read at
// most (measured on guarded reads at 64 connections: 1.3 a request, a
// tenth of the host's time).
//
// What it holds back: a read transaction stops a checkpoint at its state
// and keeps the log from starting over. So the pin lets go
// - at the start of every hold of the store's lock (a commit then
//   checkpoints and restarts the log as without it), and takes the newest
//   state again at the first read after the hold (saves with no reads
//   between them never move it);
// - once no read has come for IDLE_TICK to 2 x IDLE_TICK (about a second):
//   another program's checkpoint (a backup tool's TRUNCATE) then finds no
//   reader of this process in its way while the host is idle.
// The idle release runs on the pin's own thread, which sleeps while the pin
// is not held. When the system refuses that thread the pin is never taken:
// the readers then lock their marks themselves, slower but holding nothing
// back.
//
// Locks: the pin's connection and `held()`'s flag change only under the
// store's lock (store_lock.hpp): hold() and release() are called
// with it held, and the idle thread only try-locks it (a busy store lets go
// of the pin by its own hold). The watch's own mutex guards its sleep and
// its stop; it is never held while the store's lock is asked for.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "private_server/database/sqlite.hpp"
#include "private_server/database/store_lock.hpp"
#include "private_server/database/thread_parts.hpp"

namespace vellumo::db {

class ReadPin {
 public:
  static constexpr std::chrono::milliseconds IDLE_TICK{500};

  // `store_lock`: the lock that guards the pin (the store's). Without a
  // thread from `start` the pin is never held.
  ReadPin(std::unique_ptr<Connection> connection, StoreLock& store_lock,
          const ThreadStarter& start = try_start_thread);
  ~ReadPin();
  ReadPin(const ReadPin&) = delete;
  ReadPin& operator=(const ReadPin&) = delete;

  // Any thread, on every read: cheap while reads keep coming (a load of a
  // flag already set).
  void note_read() {
    if (!read_since_tick_.load(std::memory_order_relaxed)) read_since_tick_.store(true, std::memory_order_relaxed);
  }
  bool held() const { return held_.load(std::memory_order_relaxed); }

  // Under the store's lock. Takes the newest committed state; a pin that
  // cannot read (a failing disk) stays off.
  void hold();
  void release();

 private:
  void watch();

  std::unique_ptr<Connection> connection_;  // under the store's lock
  StoreLock& store_lock_;
  std::atomic<bool> held_{false};  // written under the store's lock
  std::atomic<bool> read_since_tick_{false};
  std::mutex watch_mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;      // under watch_mutex_
  bool sleeping_ = false;      // under watch_mutex_: waiting for a hold, no tick
  std::optional<std::thread> watcher_;
};

}  // namespace vellumo::db
