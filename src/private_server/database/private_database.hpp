#pragma once

// The shared handle to the Private host's one SQLite connection.
//
// One exclusive lock admits one storage operation at a time. The host's
// route guards and most route bodies reach it through the store's owner
// (StoreOwner, runtime.hpp), one task at a time, so for them it is never
// contended; it orders them with the other callers (bodies on the blocking
// pool, the summaries prepared at start, tests and tools). A holder that
// leaves the lock by an exception poisons the handle: from then on every
// operation answers "The private database lock was poisoned." without running
// a statement. Only opening a new handle (a host restart) clears it.

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <type_traits>
#include <typeindex>

#include "common/result.hpp"
#include "private_server/database/change_feed.hpp"
#include "private_server/database/host_account_copy.hpp"
#include "private_server/database/sqlite.hpp"

namespace vellumo::db {

class Connection;  // sqlite.hpp

// Milliseconds since the Unix epoch, UTC. Injectable for tests.
using MillisClock = std::function<std::int64_t()>;
std::int64_t system_millis();

class PrivateDatabase;
using DatabaseHandle = std::shared_ptr<PrivateDatabase>;

inline constexpr std::int64_t PRIVATE_SCHEMA_VERSION = 3;
inline constexpr const char* PRIVATE_DATABASE_FILE = "vellumo-private.sqlite3";
inline constexpr const char* POISONED_LOCK_TEXT = "The private database lock was poisoned.";

// The handle. Store operations (resource_store.cpp, and any further file of
// this directory that needs one hold of the lock across a read, a check and
// a save) run their database work through `with_connection`:
//
//   return db.with_connection([&](Connection& c) -> Result<Json> {
//     auto stored = read_something(c);          // Result values, never throws
//     if (!stored) return fail(stored.error());
//     return save_something(c, db.now_millis()); // clock read under the lock
//   });
//
// Rules for the body:
// - Answer expected failures (SQLite errors, nlohmann exceptions such as
//   type_error.316 from dump() on invalid UTF-8) as values: catch them INSIDE
//   the body. An exception that leaves the body poisons the handle for good.
// - Do no slow work that needs no connection (parsing of read results,
//   serialisation of inputs that need no row): do it before or after.
// - Close every transaction the body opens (see in_transaction in
//   store_steps.hpp); one left open is rolled back when the body returns.
// - Never call another store operation from the body: the lock is not
//   recursive and the thread would deadlock.
class PrivateDatabase {
 public:
  PrivateDatabase(std::unique_ptr<Connection> connection, MillisClock clock);
  ~PrivateDatabase();
  PrivateDatabase(const PrivateDatabase&) = delete;
  PrivateDatabase& operator=(const PrivateDatabase&) = delete;

  // Takes the lock (waiting as long as it takes); a poisoned handle answers
  // POISONED_LOCK_TEXT without calling `body`; otherwise answers what `body`
  // answers. `body` takes `Connection&` and answers a Result<T> or Status.
  template <class F>
  auto with_connection(F&& body) -> std::invoke_result_t<F&, Connection&> {
    std::lock_guard<std::mutex> lock(mutex_);
    if (poisoned_) return fail(Errc::store, POISONED_LOCK_TEXT);
    // Destroyed before `lock`, so the flag is written while the lock is held.
    PoisonOnUnwind guard(poisoned_);
    auto answer = body(*connection_);
    // No transaction outlives its hold of the lock: a body that left one
    // open would make the next operations part of it, and the close would
    // throw them all away.
    connection_->rollback_if_open();
    feed_.settle(connection_->total_changes());
    return answer;
  }

  // The rows this handle changed (change_feed.hpp). Inside a with_connection
  // body only.
  const ChangeFeed& change_feed() const { return feed_; }

  // State kept as long as this handle, one T per handle made on first use,
  // e.g. summaries that follow the rows through change_feed(). T guards
  // itself; do not call this from a with_connection body.
  template <class T>
  std::shared_ptr<T> attachment() {
    std::lock_guard<std::mutex> lock(mutex_);
    auto& slot = attachments_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>();
    return std::static_pointer_cast<T>(slot);
  }

  // The host account in memory (host_account_copy.hpp); the store's account
  // reads and writes keep it, from inside their with_connection bodies.
  HostAccountCopy& host_account_copy() { return account_copy_; }

  // The save clock, milliseconds since the Unix epoch. Read it inside a
  // `with_connection` body, once per operation, so that the save order and
  // the time order agree.
  std::int64_t now_millis() const { return clock_(); }

  // Test seam: throws std::runtime_error while holding the lock, as a holder
  // failing abnormally would. The handle is poisoned afterwards.
  void throw_while_locked_for_testing();

 private:
  class PoisonOnUnwind {
   public:
    explicit PoisonOnUnwind(bool& poisoned) : poisoned_(poisoned), exceptions_(std::uncaught_exceptions()) {}
    ~PoisonOnUnwind() {
      if (std::uncaught_exceptions() > exceptions_) poisoned_ = true;
    }
    PoisonOnUnwind(const PoisonOnUnwind&) = delete;
    PoisonOnUnwind& operator=(const PoisonOnUnwind&) = delete;

   private:
    bool& poisoned_;
    int exceptions_;
  };

  std::mutex mutex_;
  bool poisoned_ = false;
  ChangeFeed feed_;
  std::map<std::type_index, std::shared_ptr<void>> attachments_;
  HostAccountCopy account_copy_;
  // After feed_: its observer reports into feed_ until the connection closes.
  std::unique_ptr<Connection> connection_;
  MillisClock clock_;
};

// Creates the data directory (and assets/, backups/, logs/), opens the
// database, runs the migrations and answers the handle.
Result<DatabaseHandle> open_private_database(const std::filesystem::path& data_directory,
                                             MillisClock clock = system_millis);

// The migration runner and the version reader, on a connection that the
// caller alone uses (at open, before any handle exists). See migrations.hpp.
Status run_migrations(Connection& connection);
Result<std::int64_t> schema_version(Connection& connection);

}  // namespace vellumo::db
