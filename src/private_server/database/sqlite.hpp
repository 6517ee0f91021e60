#pragma once

// A thin RAII layer over the SQLite C API, just wide enough for the Private
// host's store: open, batches, statements (prepared once per connection for
// the store's fixed texts), positional binding and typed column reads that
// check the stored type.
//
// The connection is opened with NOMUTEX, so SQLite does no locking of its
// own: every call on a Connection or its Statements (sqlite3_errmsg included,
// whose buffer the next call overwrites) must happen under the lock of the
// PrivateDatabase that owns it. Error texts are copied into the Result before
// that lock can be released.
//
// sqlite3.h stays out of this header so that code holding a database handle
// does not see the C API.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/result.hpp"

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_snapshot;

namespace vellumo::db {

// The oldest library the migrations run on: unixepoch('subsec') answers NULL
// before 3.42 (measured on Debian's 3.40.1), which would fail them late and
// confusingly.
inline constexpr int MINIMUM_SQLITE_VERSION_NUMBER = 3042000;

class Statement;

// One committed state of the file (a WAL snapshot): what a read transaction
// saw when it was taken. A reader opened on it reads exactly that state,
// whatever was committed since, as long as the log still holds it.
class Snapshot {
 public:
  ~Snapshot();
  Snapshot(const Snapshot&) = delete;
  Snapshot& operator=(const Snapshot&) = delete;

  // Negative when `a` is older than `b`, 0 for the same state, positive
  // when newer. Both from one life of the file's log: what holds it alive
  // and what shows a new one is in published_state.hpp.
  static int compare(const Snapshot& a, const Snapshot& b);

 private:
  friend class Connection;
  explicit Snapshot(sqlite3_snapshot* handle) : handle_(handle) {}
  sqlite3_snapshot* handle_;
};
using SharedSnapshot = std::shared_ptr<const Snapshot>;

class Connection {
 public:
  // Opens `file` with READWRITE | CREATE | URI | NOMUTEX and extended result
  // codes. Refuses a library older than 3.42.
  static Result<std::unique_ptr<Connection>> open(const std::filesystem::path& file);
  // Opens `file` for reading only (READONLY | URI | NOMUTEX): a reader beside
  // the store's connection, in WAL mode never blocked by its writes.
  static Result<std::unique_ptr<Connection>> open_reader(const std::filesystem::path& file);

  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  Status set_busy_timeout(int milliseconds);

  // Runs a batch of statements one after another, stopping at the first error.
  Status exec(const std::string& sql);

  // Prepares one statement for one use: finalised with the Statement.
  Result<Statement> prepare(std::string_view sql);

  // The connection's own statement for a fixed SQL text, prepared on first
  // use (SQLITE_PREPARE_PERSISTENT: it lives as long as the connection) and
  // lent out from then on. When the loan ends the statement is reset (so it
  // holds no read transaction) and its bindings cleared (so it holds no
  // bound payload), and it waits for the next use of the same text; a text
  // already on loan gets a second statement. Every statement is finalised
  // when the connection closes, and no loan may outlive the connection.
  // Only for texts written in the code: every distinct text stays prepared.
  Result<Statement> prepare_cached(std::string_view sql);

  // Steps a fixed statement without results (BEGIN, COMMIT) through
  // prepare_cached.
  Status run_cached(std::string_view sql);

  // Rows changed by the most recent INSERT, UPDATE or DELETE.
  std::int64_t changes() const;

  // Rows changed by every INSERT, UPDATE and DELETE since the open.
  std::int64_t total_changes() const;

  // Called with (table, rowid) for each row an INSERT, UPDATE or DELETE of
  // this connection changes, while the statement runs (so under the same
  // lock). SQLite leaves out rows removed by REPLACE and by a DELETE without
  // a WHERE clause; total_changes() still counts the latter. The observer
  // must not use the connection.
  using RowObserver = std::function<void(std::string_view table, std::int64_t rowid)>;
  void observe_rows(RowObserver observer);

  // SQLite's automatic checkpoint runs inside COMMIT, after readers can
  // already see the commit: a caller that publishes the commit after it
  // returns made every reader that saw it wait out the checkpoint too. Here
  // the commit only notes the log's size, and checkpoint_if_due, called once
  // the commit is published, runs the checkpoint once the log holds `pages`
  // pages (SQLite's own default is 1,000). The log still starts over as
  // before: WriteAheadLog.saves_between_reads_let_the_log_start_over_and_each_read_sees_the_save_before_it.
  void defer_checkpoints(int pages);
  // A PASSIVE checkpoint (it waits for no reader) when one is due. Its
  // failure is no save's, as with SQLite's automatic one: the log then grows
  // until the next.
  void checkpoint_if_due();

  // PRAGMA data_version: moves when another connection commits to the file.
  Result<std::int64_t> data_version();

  // The committed state this connection reads now: opens a read
  // transaction, takes its snapshot and closes it again. None when the log
  // holds no commit yet (a file just opened), where SQLite has none to give.
  // With `data_version`, PRAGMA data_version read in the same transaction.
  Result<std::optional<SharedSnapshot>> snapshot(std::int64_t* data_version = nullptr);
  // Begins a read transaction on `at`; a failure leaves none open. Fails
  // (Errc::conflict) when the log no longer holds that state.
  Status begin_read_at(const Snapshot& at);

  // False while a transaction is open.
  bool autocommit() const;

  // True when SQLite opened the file for reading only (a read-only file,
  // folder or mount: READWRITE falls back to reading without an error).
  bool read_only() const;

  // Rolls back when a transaction is still open; a failure of the rollback
  // itself is not reported (the caller already has the error that matters).
  void rollback_if_open();

  std::string last_error() const;

 private:
  friend class Statement;
  // Statements of one text that are not on loan.
  using Idle = std::vector<sqlite3_stmt*>;
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };

  explicit Connection(sqlite3* handle) : handle_(handle) {}
  sqlite3* handle_;
  RowObserver observer_;
  int checkpoint_pages_ = 0;  // 0: SQLite checkpoints inside COMMIT
  int log_pages_ = 0;         // the log's pages after the last commit
  // Nodes of an unordered_map stay put, so a loan keeps a pointer to its
  // text's Idle list.
  std::unordered_map<std::string, Idle, TextHash, std::equal_to<>> cached_;
};

// One prepared statement, finalised on destruction (or, when lent by
// Connection::prepare_cached, reset and given back). Binding indexes are
// 1-based like SQLite's ?NNN; column indexes are 0-based.
class Statement {
 public:
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  // Text is always bound with its byte length: ids may hold NUL bytes or be
  // empty, and nothing relies on a terminator.
  Status bind_text(int index, std::string_view value);
  Status bind_int64(int index, std::int64_t value);
  Status bind_null(int index);

  // true: a row is ready; false: the statement is done.
  Result<bool> step();

  // Ready to step again from the start; bindings stay.
  Status reset();

  // Typed reads of the current row. A column whose stored type differs
  // (NULL included) fails with "Invalid column type {Type} at index: {i},
  // name: {column}".
  Result<std::string> column_text(int index) const;
  Result<std::int64_t> column_int64(int index) const;
  bool column_is_null(int index) const;

 private:
  friend class Connection;
  explicit Statement(sqlite3_stmt* handle, Connection::Idle* home = nullptr) : handle_(handle), home_(home) {}
  void release();
  Status check_bind(int rc) const;
  Error column_type_error(int index, int actual_type) const;
  sqlite3_stmt* handle_;
  Connection::Idle* home_;  // null: finalised on destruction
};

}  // namespace vellumo::db
