#pragma once

// The store's lock: one storage operation at a time on the store's
// read-write connection, and its poisoning.
//
// The host's route guards and most route bodies reach the lock through the
// store's owner (StoreOwner, runtime.hpp), one task at a time, so for them
// it is never contended; it orders them with the other callers (bodies on
// the blocking pool, the summaries prepared at start, tests and tools).
//
// A holder that leaves by an exception may have left the connection in any
// state (a statement half stepped, a transaction half written), so the
// handle is poisoned: from then on every operation answers
// POISONED_LOCK_TEXT without running a statement, on the store's connection
// and on the readers alike. Only a new handle (a host restart) clears it.
// Checked by DatabaseLock.a_poisoned_handle_answers_the_poisoned_text_to_every_operation.
//
// Guards (PrivateDatabase): the store's connection and its change feed's
// writes, the pin (read_pin.hpp), and the publishing's bookkeeping
// (published_state.hpp). Not recursive: a body that calls another store
// operation deadlocks.

#include <atomic>
#include <exception>
#include <mutex>

namespace vellumo::db {

inline constexpr const char* POISONED_LOCK_TEXT = "The private database lock was poisoned.";

class StoreLock {
 public:
  // Lockable, for std::lock_guard and std::unique_lock.
  void lock() { mutex_.lock(); }
  bool try_lock() { return mutex_.try_lock(); }
  void unlock() { mutex_.unlock(); }

  // Read without the lock: a check before a reader's work. Once true, true
  // for good.
  bool poisoned() const { return poisoned_.load(); }

  // Poisons the lock when the scope it guards is left by an exception.
  // Made after the lock (or a reader) is taken and destroyed before it is
  // let go, so the flag is written while it is held.
  class PoisonOnUnwind {
   public:
    explicit PoisonOnUnwind(StoreLock& lock) : lock_(lock), exceptions_(std::uncaught_exceptions()) {}
    ~PoisonOnUnwind() {
      if (std::uncaught_exceptions() > exceptions_) lock_.poisoned_ = true;
    }
    PoisonOnUnwind(const PoisonOnUnwind&) = delete;
    PoisonOnUnwind& operator=(const PoisonOnUnwind&) = delete;

   private:
    StoreLock& lock_;
    int exceptions_;
  };

 private:
  std::mutex mutex_;
  std::atomic<bool> poisoned_{false};
};

}  // namespace vellumo::db
