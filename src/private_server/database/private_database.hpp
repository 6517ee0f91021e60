#pragma once

// The shared handle to the Private host's SQLite file: the store's one
// read-write connection, and a few read-only ones beside it.
//
// What the store promises (each with the test that holds it):
//
// 1. An acknowledged save is seen by every later read, on any connection: a
//    read through with_reader, with_published_reader (the paged lists) or
//    with_health_reader that starts after a save answered sees that save or
//    a later state. A save is published before its answer is sent
//    (published_state.hpp), and a reader reads the newest committed state.
//    StorePromises.an_acknowledged_save_is_seen_by_every_later_read_on_every_connection;
//    across kill -9: KillDurability.EveryAcknowledgedSaveSurvivesSigkillOfTheHost.
// 2. A list page never shows an older state than a read already did, nor a
//    read an older one than a list page did: a list reads the state
//    published when its request came, or a newer one, and every read of the
//    same request reads that one state.
//    StorePromises.a_list_page_never_shows_an_older_state_than_a_read_did_nor_a_read_than_a_list.
// 3. What a reader may lag, and how long: a read may miss a save still
//    running (not yet answered), and a list the saves answered after its
//    request came; nothing more. Another program's commit is seen by the
//    next read and the next list (which publishes it, after the hold of the
//    store's lock running then, if any).
//    ListSummaries.writes_around_the_routes_reach_the_next_answer;
//    WriteAheadLog.an_idle_host_lets_another_programs_truncate_checkpoint_through_and_reads_on_after_it.
// 4. The pin (read_pin.hpp) holds one read transaction on the newest state
//    between the holds of the lock while reads come. It lets go at the start
//    of every hold, so a commit checkpoints and restarts the log as without
//    it, and after about a second with no read (2 s at most), so another
//    program's checkpoint finds no reader of this host in its way.
//    WriteAheadLog.saves_between_reads_let_the_log_start_over_and_each_read_sees_the_save_before_it;
//    WriteAheadLog.an_idle_host_lets_another_programs_truncate_checkpoint_through_and_reads_on_after_it.
// 5. What it assumes of other programs that open its file: they keep to
//    SQLite's locking and to WAL mode (no journal_mode change, no removal of
//    the -wal or -shm file while the host has it open); they hold a lock no
//    longer than the busy timeout (5 s) before the host's operation fails;
//    they may write, checkpoint and truncate the log. Their writes reach the
//    lists by a full read (the change feed cannot name their rows), and the
//    host account in memory (host_account_copy.hpp) not before a restart.
//    ListSummaries.writes_around_the_routes_reach_the_next_answer;
//    WriteAheadLog.an_idle_host_lets_another_programs_truncate_checkpoint_through_and_reads_on_after_it.
//
// Which lock guards what:
// - the store's lock (store_lock.hpp): the store's connection, writes to the
//   change feed, the pin, the publishing's bookkeeping; its poisoning stops
//   every operation for good after a holder failed by an exception;
// - each reader's own mutex (reader_pool.hpp): that reader's connection;
// - the publication's mutex (published_state.hpp): the pointer to the last
//   published state;
// - the feed's, the fault's and the attachments' own small mutexes: their
//   own fields.
// Order: the summary cache's turn, then a reader, then the store's lock
// (state_to_read); a holder of the store's lock never asks for a reader or
// a turn, and the small mutexes are held while asking for none.

#include <cstdint>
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
#include "private_server/database/published_state.hpp"
#include "private_server/database/read_pin.hpp"
#include "private_server/database/reader_pool.hpp"
#include "private_server/database/sqlite.hpp"
#include "private_server/database/store_fault.hpp"
#include "private_server/database/store_lock.hpp"

namespace vellumo::db {

class Connection;  // sqlite.hpp

// Milliseconds since the Unix epoch, UTC. Injectable for tests.
using MillisClock = std::function<std::int64_t()>;
std::int64_t system_millis();

class PrivateDatabase;
using DatabaseHandle = std::shared_ptr<PrivateDatabase>;

inline constexpr std::int64_t PRIVATE_SCHEMA_VERSION = 3;
inline constexpr const char* PRIVATE_DATABASE_FILE = "vellumo-private.sqlite3";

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
    std::lock_guard<StoreLock> locked(lock_);
    if (lock_.poisoned()) return fail(Errc::store, POISONED_LOCK_TEXT);
    unpin_locked();
    // Destroyed before `locked`, so the flag is written while the lock is held.
    StoreLock::PoisonOnUnwind guard(lock_);
    const std::int64_t changes_before = connection_->total_changes();
    auto answer = body(*connection_);
    // No transaction outlives its hold of the lock: a body that left one
    // open would make the next operations part of it, and the close would
    // throw them all away.
    connection_->rollback_if_open();
    feed_.settle(connection_->total_changes());
    // Before the answer leaves: a save is published before it is
    // acknowledged (published_state.hpp), which state_to_read relies on.
    publication_.publish(*connection_, feed_, false);
    // After the publish: a reader that saw the commit waits for the publish
    // (state_to_read), and no longer for the checkpoint as well.
    connection_->checkpoint_if_due();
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
    if (lock_.poisoned()) return fail(Errc::store, POISONED_LOCK_TEXT);
    if (readers_.empty()) return with_connection(body);
    pin_soon();
    return run_on(readers_.lease(), body);
  }

  // Runs `body(Connection&, const PublishedState* at)` reading one
  // committed state that change_feed() describes: on a reader, inside a read
  // transaction on the state `at` the store's connection published;
  // otherwise (no reader, nothing published yet, the state gone from the
  // log three times over) under the lock on the store's connection with
  // `at` null (its feed is then exact as it stands). A newer commit than
  // the published state is published first (state_to_read), so the body
  // sees every commit a read could already see.
  template <class F>
  auto with_published_reader(F&& body) -> std::invoke_result_t<F&, Connection&, const PublishedState*> {
    using Answer = std::invoke_result_t<F&, Connection&, const PublishedState*>;
    if (lock_.poisoned()) return fail(Errc::store, POISONED_LOCK_TEXT);
    pin_soon();
    for (int attempt = 0; !readers_.empty() && attempt < 3; ++attempt) {
      ReaderPool::Lease reader = readers_.lease();
      auto state = state_to_read(reader.connection());
      if (!state) return fail(state.error());
      const std::shared_ptr<const PublishedState> at = std::move(*state);
      if (!at) break;
      if (auto begun = reader.connection().begin_read_at(*at->snapshot); !begun) {
        // Checkpointed out of the log meanwhile: the next attempt reads a newer one.
        if (begun.error().category == Errc::conflict) continue;
        note_fault(begun.error());
        return fail(begun.error());
      }
      return run_on(std::move(reader), [&](Connection& c) -> Answer { return body(c, at.get()); });
    }
    return with_connection([&](Connection& c) -> Answer { return body(c, nullptr); });
  }

  // The newest state the store's connection published, brought up to the
  // newest commit first (state_to_read); null when there is none or no
  // reader.
  Result<std::shared_ptr<const PublishedState>> newest_state() {
    if (lock_.poisoned()) return fail(Errc::store, POISONED_LOCK_TEXT);
    if (readers_.empty()) return std::shared_ptr<const PublishedState>();
    ReaderPool::Lease reader = readers_.lease();
    return state_to_read(reader.connection());
  }

  // The reader of /health: it waits for no route (one health check at a
  // time). Without it, with_reader.
  template <class F>
  auto with_health_reader(F&& body) -> std::invoke_result_t<F&, Connection&> {
    if (lock_.poisoned()) return fail(Errc::store, POISONED_LOCK_TEXT);
    if (health_.empty()) return with_reader(body);
    return run_on(health_.lease(), body);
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
  // Runs `body` on the leased reader and ends the lease. A body left by an
  // exception poisons the handle, as under the store's lock.
  template <class F>
  auto run_on(ReaderPool::Lease reader, F&& body) -> std::invoke_result_t<F&, Connection&> {
    Connection& connection = reader.connection();
    if (lock_.poisoned()) {
      connection.rollback_if_open();
      return fail(Errc::store, POISONED_LOCK_TEXT);
    }
    StoreLock::PoisonOnUnwind guard(lock_);
    auto answer = body(connection);
    connection.rollback_if_open();
    if (!answer) note_fault(answer.error());
    return answer;
  }

  // The state to read on `reader` (leased by the caller): the published
  // one, or, when the file holds a newer commit, the one published after
  // the running hold of the lock ends (a hold publishes before it answers,
  // with_connection) or by this call (another program's commit). Takes the
  // store's lock while the reader is leased: no holder of the store's lock
  // waits for a reader. Null: read on the store's connection instead.
  Result<std::shared_ptr<const PublishedState>> state_to_read(Connection& reader);

  // The pin (read_pin.hpp): every read notes itself, and the first after a
  // hold takes the newest state again, when the lock is free then.
  void pin_soon() {
    if (!pin_) return;
    pin_->note_read();
    if (pin_->held()) return;
    std::unique_lock<StoreLock> locked(lock_, std::try_to_lock);
    if (locked.owns_lock() && !lock_.poisoned()) pin_->hold();
  }
  void pin_locked() {
    if (pin_) pin_->hold();
  }
  void unpin_locked() {
    if (pin_) pin_->release();
  }

  void note_fault(const Error& error);
  void clear_fault();

  StoreLock lock_;
  ChangeFeed feed_;
  std::mutex attachments_mutex_;
  std::map<std::type_index, std::shared_ptr<void>> attachments_;
  HostAccountCopy account_copy_;
  Publication publication_;
  mutable std::mutex fault_mutex_;
  std::optional<Error> fault_;
  // After feed_: its observer reports into feed_ until the connection closes.
  std::unique_ptr<Connection> connection_;  // under lock_
  MillisClock clock_;
  // After connection_, so closed before it: the store's connection closes
  // last and checkpoints and removes the log.
  ReaderPool readers_;
  ReaderPool health_;
  std::unique_ptr<ReadPin> pin_;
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
