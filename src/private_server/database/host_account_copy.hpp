#pragma once

// The host account as the store last read or wrote it, kept in memory for
// the device guards, which need it on every request: reading and parsing
// the row each time was a store call and a JSON parse per request.
//
// The store sets it while it holds its connection: on the first read
// (current_host_account) and on every write of the account through the
// handle (write_host_account, store_catalog_import) once that write is
// stored, so the very next request sees what was written. The host is the
// only writer of its file while it runs; a change made by another program
// is not seen here until the host restarts.
//
// Thread-safe: requests read it while a write replaces it. A read takes no
// lock while the account is the one the calling thread read last: the
// connection workers asked for it at once on every request, and the lock
// they shared made collisions sleeps and wake-ups (measured on guarded
// reads at 8 connections, 1 futex call in 10 of the host's). Each thread
// keeps the last account it read until it reads another.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

namespace vellumo::db {

// The account (none when the host is not set up yet), shared and never
// changed once made.
using HostAccount = std::shared_ptr<const std::optional<nlohmann::json>>;

class HostAccountCopy {
 public:
  // Null until the store first read or wrote the account.
  HostAccount get() const {
    // The generation stands for this copy's account: each set() takes a
    // number no copy in the process has had, so a thread's last read
    // matches only the same account of the same copy.
    //
    // Per thread, not passed in: the callers are the route guards on every
    // connection worker, and a copy's own table of threads would be shared
    // state again, the lock this saves (measured above). The rule it keeps:
    // a thread answers the account it read last only while that copy had no
    // set() since (HostAccountCopy.aReaderThreadSeesEveryLaterWriteAndOnlyItsCopysAccount).
    thread_local struct {
      std::uint64_t generation = 0;
      HostAccount account;
    } last;
    if (last.generation != 0 && last.generation == generation_.load(std::memory_order_acquire)) return last.account;
    std::lock_guard<std::mutex> hold(mutex_);
    last.generation = generation_.load(std::memory_order_relaxed);
    last.account = account_;
    return account_;
  }

  void set(std::optional<nlohmann::json> account) {
    auto made = std::make_shared<const std::optional<nlohmann::json>>(std::move(account));
    std::lock_guard<std::mutex> hold(mutex_);
    account_ = std::move(made);
    generation_.store(next_generation(), std::memory_order_release);
  }

 private:
  // Process-wide, not per copy: the thread's last read above is shared by
  // every copy (one handle per host start, and the tests' many), so numbers
  // per copy could match another copy's account.
  static std::uint64_t next_generation() {
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
  }

  mutable std::mutex mutex_;
  HostAccount account_;
  // 0 while account_ is null (never the generation of a read).
  std::atomic<std::uint64_t> generation_{0};
};

}  // namespace vellumo::db
