#pragma once

// The shared handle to the Private host's SQLite file: the store's one
// read-write connection, and a few read-only ones beside it.
//
// Readers: in WAL mode SQLite serves readers beside the one writer, each
// reading the last state committed when its read began, so routes that only
// read take a reader (with_reader) and never wait for a save. The paged
// lists read through with_published_reader: exactly the state the store's
// connection published at the end of its last hold that changed something,
// together with the change-feed position that describes it, so that their
// summaries and the rows read beside them agree (summary_cache.hpp).
// /health has a reader of its own (with_health_reader).
//
// One exclusive lock admits one storage operation at a time. The host's
// route guards and most route bodies reach it through the store's owner
// (StoreOwner, runtime.hpp), one task at a time, so for them it is never
// contended; it orders them with the other callers (bodies on the blocking
// pool, the summaries prepared at start, tests and tools). A holder that
// leaves the lock by an exception poisons the handle: from then on every
// operation answers "The private database lock was poisoned." without running
// a statement. Only opening a new handle (a host restart) clears it.

#include <atomic>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "common/result.hpp"
#include "private_server/database/change_feed.hpp"
#include "private_server/database/host_account_copy.hpp"
#include "private_server/database/read_pin.hpp"
#include "private_server/database/sqlite.hpp"
#include "private_server/database/store_fault.hpp"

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
// A state the store's connection published: a committed state of the file,
// the change-feed position that describes it, and the connection's PRAGMA
// data_version then (another connection's commit since moves it).
struct PublishedState {
  SharedSnapshot snapshot;
  ChangeFeed::Position position;
  std::int64_t data_version = 0;
};

class PrivateDatabase {
 public:
  // `readers`: read-only connections on the same file (none: every read
  // runs on `connection`, under the lock); `health`: the one for /health;
  // `pin`: a read-only one that keeps the readers' read mark held
  // (read_pin.hpp).
  PrivateDatabase(std::unique_ptr<Connection> connection, MillisClock clock,
                  std::vector<std::unique_ptr<Connection>> readers = {}, std::unique_ptr<Connection> health = {},
                  std::unique_ptr<Connection> pin = {});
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
    unpin_locked();
    // Destroyed before `lock`, so the flag is written while the lock is held.
    PoisonOnUnwind guard(poisoned_);
    const std::int64_t changes_before = connection_->total_changes();
    auto answer = body(*connection_);
    // No transaction outlives its hold of the lock: a body that left one
    // open would make the next operations part of it, and the close would
    // throw them all away.
    connection_->rollback_if_open();
    feed_.settle(connection_->total_changes());
    publish_locked(false);
    if (!answer) {
      note_fault(answer.error());
    } else if (connection_->total_changes() != changes_before) {
      clear_fault();
    }
    return answer;
  }

  // Runs `body(Connection&)` on a reader: the last committed state, read
  // without the lock. Without readers, under the lock on the store's
  // connection. The body only reads.
  template <class F>
  auto with_reader(F&& body) -> std::invoke_result_t<F&, Connection&> {
    if (poisoned_) return fail(Errc::store, POISONED_LOCK_TEXT);
    if (readers_.empty()) return with_connection(body);
    pin_soon();
    Reader& reader = pick_reader();
    return on(reader, body);
  }

  // Runs `body(Connection&, const PublishedState* at)` reading one
  // committed state that change_feed() describes: on a reader, inside a read
  // transaction on the state `at` the store's connection published;
  // otherwise (no reader, nothing published yet, the state gone from the
  // log) under the lock on the store's connection with `at` null (its feed
  // is then exact as it stands). A commit of another connection is
  // published first when the store's connection is free, so the body sees it.
  template <class F>
  auto with_published_reader(F&& body) -> std::invoke_result_t<F&, Connection&, const PublishedState*> {
    using Answer = std::invoke_result_t<F&, Connection&, const PublishedState*>;
    if (poisoned_) return fail(Errc::store, POISONED_LOCK_TEXT);
    pin_soon();
    for (int attempt = 0; !readers_.empty() && attempt < 3; ++attempt) {
      Reader& reader = pick_reader();
      std::unique_lock<std::mutex> held(reader.mutex, std::adopt_lock);
      auto state = current_state(*reader.connection);
      if (!state) return fail(state.error());
      if (!*state) break;
      if (auto begun = reader.connection->begin_read_at(*(**state)->snapshot); !begun) {
        if (begun.error().category == Errc::conflict) continue;
        note_fault(begun.error());
        return fail(begun.error());
      }
      held.release();
      const PublishedState& at = ***state;
      return on(reader, [&](Connection& c) -> Answer { return body(c, &at); });
    }
    return with_connection([&](Connection& c) -> Answer { return body(c, nullptr); });
  }

  // The newest state the store's connection published (republished first
  // when another connection committed and the store's connection is free);
  // null when there is none or no reader.
  Result<std::shared_ptr<const PublishedState>> newest_state() {
    if (poisoned_) return fail(Errc::store, POISONED_LOCK_TEXT);
    if (readers_.empty()) return std::shared_ptr<const PublishedState>();
    Reader& reader = pick_reader();
    std::lock_guard<std::mutex> held(reader.mutex, std::adopt_lock);
    auto state = current_state(*reader.connection);
    if (!state) return fail(state.error());
    if (!*state) return std::shared_ptr<const PublishedState>();
    return std::move(**state);
  }

  // The reader of /health: it waits for no route (one health check at a
  // time). Without it, with_reader.
  template <class F>
  auto with_health_reader(F&& body) -> std::invoke_result_t<F&, Connection&> {
    if (poisoned_) return fail(Errc::store, POISONED_LOCK_TEXT);
    if (!health_) return with_reader(body);
    health_->mutex.lock();
    return on(*health_, body);
  }

  // The last fault of the disk or the file met by any operation
  // (store_fault.hpp), until a later write succeeds; a damaged file stays
  // noted until the host restarts.
  std::optional<Error> fault() const {
    std::lock_guard hold(fault_mutex_);
    return fault_;
  }

  // The rows this handle changed (change_feed.hpp). Written inside
  // with_connection bodies only.
  const ChangeFeed& change_feed() const { return feed_; }

  // State kept as long as this handle, one T per handle made on first use,
  // e.g. summaries that follow the rows through change_feed(). T guards
  // itself.
  template <class T>
  std::shared_ptr<T> attachment() {
    std::lock_guard<std::mutex> lock(attachments_mutex_);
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
    explicit PoisonOnUnwind(std::atomic<bool>& poisoned)
        : poisoned_(poisoned), exceptions_(std::uncaught_exceptions()) {}
    ~PoisonOnUnwind() {
      if (std::uncaught_exceptions() > exceptions_) poisoned_ = true;
    }
    PoisonOnUnwind(const PoisonOnUnwind&) = delete;
    PoisonOnUnwind& operator=(const PoisonOnUnwind&) = delete;

   private:
    std::atomic<bool>& poisoned_;
    int exceptions_;
  };

  struct Reader {
    explicit Reader(std::unique_ptr<Connection> c) : connection(std::move(c)) {}
    std::mutex mutex;
    std::unique_ptr<Connection> connection;
  };

  // A free reader, locked; when all are busy, the next in turn (waited for).
  Reader& pick_reader();

  // Runs `body` on a reader locked by the caller, and unlocks it.
  template <class F>
  auto on(Reader& reader, F&& body) -> std::invoke_result_t<F&, Connection&> {
    std::unique_lock<std::mutex> held(reader.mutex, std::adopt_lock);
    if (poisoned_) {
      reader.connection->rollback_if_open();
      return fail(Errc::store, POISONED_LOCK_TEXT);
    }
    PoisonOnUnwind guard(poisoned_);
    auto answer = body(*reader.connection);
    reader.connection->rollback_if_open();
    if (!answer) note_fault(answer.error());
    return answer;
  }

  // The state to read on `reader` (locked by the caller): the published one,
  // republished first when the file holds a newer commit and the store's
  // connection is free (a newer commit while it holds the lock is its own,
  // published before that hold answers). None: read on the store's
  // connection instead.
  Result<std::optional<std::shared_ptr<const PublishedState>>> current_state(Connection& reader);

  // After each hold of the lock: when the hold changed something (or
  // `force`), notes another connection's commits in the feed (a new epoch)
  // and publishes the state the connection now reads, with the feed's
  // position. Under the lock.
  void publish_locked(bool force);
  // The pin (read_pin.hpp): every read notes itself, and the first after a
  // hold takes the newest state again, when the lock is free then.
  void pin_soon() {
    if (!pin_) return;
    pin_->note_read();
    if (pin_->held()) return;
    std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
    if (lock.owns_lock() && !poisoned_) pin_->hold();
  }
  void pin_locked() {
    if (pin_) pin_->hold();
  }
  void unpin_locked() {
    if (pin_) pin_->release();
  }
  std::shared_ptr<const PublishedState> published() const {
    std::lock_guard hold(published_mutex_);
    return published_;
  }

  void note_fault(const Error& error);
  void clear_fault();

  std::mutex mutex_;
  std::atomic<bool> poisoned_{false};
  ChangeFeed feed_;
  std::mutex attachments_mutex_;
  std::map<std::type_index, std::shared_ptr<void>> attachments_;
  HostAccountCopy account_copy_;
  mutable std::mutex published_mutex_;
  std::shared_ptr<const PublishedState> published_;
  std::int64_t published_changes_ = -1;       // under mutex_
  std::optional<std::int64_t> known_version_;  // under mutex_: data_version at the last publish
  mutable std::mutex fault_mutex_;
  std::optional<Error> fault_;
  // After feed_: its observer reports into feed_ until the connection closes.
  std::unique_ptr<Connection> connection_;
  MillisClock clock_;
  // After connection_, so closed before it: the store's connection closes
  // last and checkpoints and removes the log.
  std::vector<std::unique_ptr<Reader>> readers_;
  std::unique_ptr<Reader> health_;
  // After connection_: closed before it, like the readers.
  std::unique_ptr<ReadPin> pin_;
  std::atomic<std::size_t> next_reader_{0};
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
