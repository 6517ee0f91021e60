/*
 * Opens SQLite connections, lends out their prepared statements and turns result codes into the
 * store's errors. prepare_cached takes a handle from the idle list of its text in cached_, and
 * Statement::release puts it back, so a loan has to end before its connection does. The log hook
 * only notes a size after a commit, and checkpoint_if_due acts on it when the owner calls.
 * snapshot names a committed state that begin_read_at can open on another connection, as long as
 * the log still holds it.
 */
#include "private_server/database/sqlite.hpp"
#include "private_server/database/sqlite_mutexes.hpp"
#include "private_server/database/store_fault.hpp"

#include <sqlite3.h>

#include <climits>
#include <utility>

namespace vellumo::db {

namespace {

std::string handle_error(sqlite3* handle) {
  // sqlite3_errmsg answers a buffer that the next call on the connection
  // overwrites: copy it now.
  const char* text = sqlite3_errmsg(handle);
  return text != nullptr ? std::string(text) : std::string("unknown SQLite error");
}

// The error of a failed call with result code `rc` on `handle`: a fault of
// the disk or the file becomes its sentence for the user (store_fault.hpp),
// SQLite's own text kept as the detail for the log; anything else (a
// constraint, a busy file, a bad statement) stays SQLite's text.
Error handle_failure(sqlite3* handle, int rc) {
  // Without a handle there is no connection to ask for a message, so the text comes from the code
  // alone.
  std::string text = handle != nullptr ? handle_error(handle) : std::string(sqlite3_errstr(rc));
  // The low byte of an extended code is its primary code: SQLITE_IOERR_READ, 266, becomes 10,
  // SQLITE_IOERR.
  return store_failure(rc & 0xff, std::move(text));
}

const char* type_name(int type) {
  switch (type) {
    case SQLITE_INTEGER: return "Integer";
    case SQLITE_FLOAT: return "Real";
    case SQLITE_TEXT: return "Text";
    case SQLITE_BLOB: return "Blob";
    default: return "Null";
  }
}

}  // namespace

// --- Connection -------------------------------------------------------------

Result<std::unique_ptr<Connection>> Connection::open(const std::filesystem::path& file) {
  // Asks the library loaded at run time, not the header compiled against. Version 3.40.1 answers
  // 3040001, which is below 3042000.
  if (sqlite3_libversion_number() < MINIMUM_SQLITE_VERSION_NUMBER) {
    return fail(Errc::store, std::string("The SQLite library is version ") + sqlite3_libversion() +
                "; the private database needs 3.42 or newer.");
  }
  // SQLite's own mutexes, when it keeps them, are as correct: only slower.
  (void)use_sqlite_mutexes();
  sqlite3* handle = nullptr;
  // SQLITE_OPEN_EXRESCODE makes a failure of the open itself carry its extended code. With
  // SQLITE_OPEN_URI a name that begins with "file:" is read as a URI.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI |
                    SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
  const int rc = sqlite3_open_v2(file.c_str(), &handle, flags, nullptr);
  if (rc != SQLITE_OK) {
    Error failure = handle_failure(handle, rc);
    // A failed open usually still gives a handle, which holds the error text and must be closed;
    // the text is copied first. Closing a null handle does nothing.
    sqlite3_close_v2(handle);
    return failure;
  }
  sqlite3_extended_result_codes(handle, 1);
  return std::unique_ptr<Connection>(new Connection(handle));
}

Result<std::unique_ptr<Connection>> Connection::open_reader(const std::filesystem::path& file) {
  // SQLite's own mutexes, when it keeps them, are as correct: only slower.
  (void)use_sqlite_mutexes();
  sqlite3* handle = nullptr;
  // Without SQLITE_OPEN_CREATE a missing file is an error here, not a new empty database.
  const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
  const int rc = sqlite3_open_v2(file.c_str(), &handle, flags, nullptr);
  if (rc != SQLITE_OK) {
    Error failure = handle_failure(handle, rc);
    sqlite3_close_v2(handle);
    return failure;
  }
  sqlite3_extended_result_codes(handle, 1);
  return std::unique_ptr<Connection>(new Connection(handle));
}

Connection::~Connection() {
  if (handle_ != nullptr) {
    // Comes before the loop because the rollback runs through prepare_cached and leaves its own
    // statement in cached_. A statement not finalised would keep the closed connection's resources
    // alive.
    rollback_if_open();
    for (auto& [text, idle] : cached_) {
      for (sqlite3_stmt* stmt : idle) sqlite3_finalize(stmt);
    }
    sqlite3_close_v2(handle_);
  }
}

Status Connection::set_busy_timeout(int milliseconds) {
  if (int rc = sqlite3_busy_timeout(handle_, milliseconds); rc != SQLITE_OK) return handle_failure(handle_, rc);
  return {};
}

Status Connection::exec(const std::string& sql) {
  char* error = nullptr;
  const int rc = sqlite3_exec(handle_, sql.c_str(), nullptr, nullptr, &error);
  if (rc == SQLITE_OK) return {};
  // The message is SQLite's own allocation, so it is copied before it is freed. Statements of the
  // batch that ran before the failing one keep their effect unless a surrounding transaction is
  // rolled back.
  std::string message = error != nullptr ? std::string(error) : handle_error(handle_);
  sqlite3_free(error);
  return store_failure(rc & 0xff, std::move(message));
}

Result<Statement> Connection::prepare(std::string_view sql) {
  if (sql.size() > static_cast<std::size_t>(INT_MAX)) return fail(Errc::store, "SQL text too long");
  sqlite3_stmt* stmt = nullptr;
  // Only the first statement of the text is compiled; the null last argument drops whatever
  // follows it.
  const int rc = sqlite3_prepare_v2(handle_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
  if (rc != SQLITE_OK) {
    Error failure = handle_failure(handle_, rc);
    sqlite3_finalize(stmt);
    return failure;
  }
  return Statement(stmt);
}

Result<Statement> Connection::prepare_cached(std::string_view sql) {
  // The transparent hash finds a known text without building a std::string. A failed prepare
  // leaves an empty list under the text, and the next call simply tries again.
  auto found = cached_.find(sql);
  if (found == cached_.end()) found = cached_.emplace(std::string(sql), Idle()).first;
  Idle& idle = found->second;
  if (!idle.empty()) {
    sqlite3_stmt* stmt = idle.back();
    idle.pop_back();
    return Statement(stmt, &idle);
  }
  if (sql.size() > static_cast<std::size_t>(INT_MAX)) return fail(Errc::store, "SQL text too long");
  sqlite3_stmt* stmt = nullptr;
  const int rc = sqlite3_prepare_v3(handle_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                    &stmt, nullptr);
  if (rc != SQLITE_OK) {
    Error failure = handle_failure(handle_, rc);
    sqlite3_finalize(stmt);
    return failure;
  }
  // Reserved now, so that giving the statement back cannot fail for memory.
  idle.reserve(idle.capacity() + 1);
  // The list's capacity now covers every statement prepared for this text. A second loan while the
  // first is still out raises it from 1 to at least 2, so both can come back without an
  // allocation.
  return Statement(stmt, &idle);
}

Status Connection::run_cached(std::string_view sql) {
  auto stmt = prepare_cached(sql);
  if (!stmt) return fail(stmt.error());
  // One step only: a row and a finished statement both count as success. The statement is reset on
  // return, but a transaction that is open stays open.
  auto stepped = stmt->step();
  if (!stepped) return fail(stepped.error());
  return {};
}

std::int64_t Connection::changes() const { return sqlite3_changes64(handle_); }

std::int64_t Connection::total_changes() const { return sqlite3_total_changes64(handle_); }

void Connection::observe_rows(RowObserver observer) {
  observer_ = std::move(observer);
  // The hook is removed along with the observer, so it can never call an empty function.
  if (!observer_) {
    sqlite3_update_hook(handle_, nullptr, nullptr);
    return;
  }
  // SQLite keeps `this` as a plain pointer; it stays valid because a Connection can be neither
  // copied nor moved.
  sqlite3_update_hook(
      handle_,
      [](void* self, int, const char*, const char* table, sqlite3_int64 rowid) {
        static_cast<Connection*>(self)->observer_(table != nullptr ? table : "", rowid);
      },
      this);
}

void Connection::defer_checkpoints(int pages) {
  checkpoint_pages_ = pages;
  // The hook takes the place of SQLite's automatic checkpoint.
  sqlite3_wal_hook(
      handle_,
      [](void* self, sqlite3*, const char*, int log_pages) -> int {
        static_cast<Connection*>(self)->log_pages_ = log_pages;
        // An error code returned here would make the statement that committed report a failure,
        // although its commit stands.
        return SQLITE_OK;
      },
      this);
}

void Connection::checkpoint_if_due() {
  if (checkpoint_pages_ <= 0 || log_pages_ < checkpoint_pages_) return;
  // Cleared so that a second call without a commit in between does nothing. The next commit
  // reports the log's size anew, so if readers kept this checkpoint from finishing and the log is
  // still at the threshold, it is due again.
  log_pages_ = 0;
  (void)sqlite3_wal_checkpoint_v2(handle_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

// Values can be compared only with earlier ones from the same connection; those of two connections
// are unrelated.
Result<std::int64_t> Connection::data_version() {
  auto stmt = prepare_cached("PRAGMA data_version");
  if (!stmt) return fail(stmt.error());
  auto row = stmt->step();
  if (!row) return fail(row.error());
  if (!*row) return fail(Errc::store, "PRAGMA data_version answered no row");
  return stmt->column_int64(0);
}

Result<std::optional<SharedSnapshot>> Connection::snapshot(std::int64_t* version) {
  using Taken = std::optional<SharedSnapshot>;
  // A deferred BEGIN reads nothing yet, while sqlite3_snapshot_get needs a read transaction
  // already open; hence the read that follows.
  if (auto begun = run_cached("BEGIN DEFERRED"); !begun) return fail(begun.error());
  // A read opens the transaction's view of the file. PRAGMA data_version is
  // one (it begins the read as a SELECT does), so with it no other is run:
  // the store's connection takes a snapshot after every save.
  if (version != nullptr) {
    auto read_version = data_version();
    if (!read_version) {
      rollback_if_open();
      return fail(read_version.error());
    }
    *version = *read_version;
  } else if (auto read = run_cached("SELECT 1 FROM schema_migrations LIMIT 1"); !read) {
    rollback_if_open();
    return fail(read.error());
  }
  sqlite3_snapshot* taken = nullptr;
  const int rc = sqlite3_snapshot_get(handle_, "main", &taken);
  // Ends the read on success and failure alike. The snapshot names the state without holding it in
  // the log, so a later begin_read_at may find it gone.
  rollback_if_open();
  // SQLITE_ERROR: the log has no commit yet; nothing to name.
  if (rc == SQLITE_ERROR) return Taken();
  if (rc != SQLITE_OK) return handle_failure(handle_, rc);
  // The Snapshot owns the handle and frees it with its last holder. std::make_shared could not
  // reach the private constructor.
  return Taken(SharedSnapshot(new Snapshot(taken)));
}

Status Connection::begin_read_at(const Snapshot& at) {
  if (auto begun = run_cached("BEGIN DEFERRED"); !begun) return begun;
  // The transaction must not have read yet, as its first read would fix another state. On success
  // it stays open, and the caller has to end it.
  const int rc = sqlite3_snapshot_open(handle_, "main", at.handle_);
  if (rc == SQLITE_OK) return {};
  rollback_if_open();
  // The primary code is compared because the precise one is extended: SQLITE_ERROR_SNAPSHOT is
  // 769, whose low byte is 1, SQLITE_ERROR. A separate error lets the caller tell a lost state
  // from a fault of the file.
  if ((rc & 0xff) == SQLITE_ERROR || (rc & 0xff) == SQLITE_BUSY) {
    return fail(Errc::conflict, "The state to read is no longer in the log.");
  }
  return handle_failure(handle_, rc);
}

Snapshot::~Snapshot() { sqlite3_snapshot_free(handle_); }

int Snapshot::compare(const Snapshot& a, const Snapshot& b) { return sqlite3_snapshot_cmp(a.handle_, b.handle_); }

bool Connection::autocommit() const { return sqlite3_get_autocommit(handle_) != 0; }

// SQLite answers 1 for read-only, 0 for writable and -1 for an unknown database name.
bool Connection::read_only() const { return sqlite3_db_readonly(handle_, "main") == 1; }

void Connection::rollback_if_open() {
  // SQLite rolls back by itself after some errors, such as a full disk; a ROLLBACK after that
  // would itself fail.
  if (!autocommit()) (void)run_cached("ROLLBACK");
}

std::string Connection::last_error() const { return handle_error(handle_); }

// --- Statement --------------------------------------------------------------

Statement::Statement(Statement&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), home_(std::exchange(other.home_, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    // Gives back or finalises the statement held so far; without it that handle would be lost to
    // its idle list.
    release();
    handle_ = std::exchange(other.handle_, nullptr);
    home_ = std::exchange(other.home_, nullptr);
  }
  return *this;
}

Statement::~Statement() { release(); }

void Statement::release() {
  // A moved-from Statement ends here, so a handle goes back to its list once. Twice in the list,
  // it would be lent to two users at the same time.
  if (handle_ == nullptr) return;
  if (home_ == nullptr) {
    sqlite3_finalize(handle_);
  } else {
    // The reset's answer repeats the last step's error, already reported.
    sqlite3_reset(handle_);
    sqlite3_clear_bindings(handle_);
    home_->push_back(handle_);  // capacity reserved at prepare: no throw
  }
  handle_ = nullptr;
  home_ = nullptr;
}

Status Statement::check_bind(int rc) const {
  if (rc == SQLITE_OK) return {};
  // A Statement keeps no pointer to its Connection, so the handle that holds the error text is
  // asked of SQLite.
  return handle_failure(sqlite3_db_handle(handle_), rc);
}

Status Statement::bind_text(int index, std::string_view value) {
  // A non-null pointer even for "": SQLite binds NULL for a null pointer.
  const char* data = value.data() != nullptr ? value.data() : "";
  // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the caller's view may end
  // right after.
  return check_bind(sqlite3_bind_text64(handle_, index, data, value.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

Status Statement::bind_int64(int index, std::int64_t value) {
  return check_bind(sqlite3_bind_int64(handle_, index, value));
}

Status Statement::bind_null(int index) { return check_bind(sqlite3_bind_null(handle_, index)); }

Result<bool> Statement::step() {
  const int rc = sqlite3_step(handle_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // Statements prepared with v2 or v3 give the precise error from the step itself; no reset is
  // needed to learn it.
  return handle_failure(sqlite3_db_handle(handle_), rc);
}

Status Statement::reset() {
  // sqlite3_reset repeats the error of the last step, so after a failed step this fails too,
  // although the statement is reset.
  if (int rc = sqlite3_reset(handle_); rc != SQLITE_OK) return handle_failure(sqlite3_db_handle(handle_), rc);
  return {};
}

Error Statement::column_type_error(int index, int actual_type) const {
  const char* name = sqlite3_column_name(handle_, index);
  return fail(Errc::store, std::string("Invalid column type ") + type_name(actual_type) + " at index: " + std::to_string(index) +
              ", name: " + (name != nullptr ? name : "?"));
}

Result<std::string> Statement::column_text(int index) const {
  // Asked before the value is read: sqlite3_column_text would convert a number to text, and the
  // type is undefined after a conversion.
  const int type = sqlite3_column_type(handle_, index);
  if (type != SQLITE_TEXT) return column_type_error(index, type);
  const unsigned char* text = sqlite3_column_text(handle_, index);
  // Read after the text, so it is the length of its UTF-8 form. The explicit size keeps embedded
  // NUL bytes: "a", NUL, "b" comes back as 3 bytes.
  const int size = sqlite3_column_bytes(handle_, index);
  if (text == nullptr) return fail(Errc::store, handle_error(sqlite3_db_handle(handle_)));  // out of memory
  return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
}

Result<std::int64_t> Statement::column_int64(int index) const {
  const int type = sqlite3_column_type(handle_, index);
  // Without the check SQLite would convert silently: NULL would read as 0 and 3.7 as 3.
  if (type != SQLITE_INTEGER) return column_type_error(index, type);
  return static_cast<std::int64_t>(sqlite3_column_int64(handle_, index));
}

bool Statement::column_is_null(int index) const { return sqlite3_column_type(handle_, index) == SQLITE_NULL; }

}  // namespace vellumo::db
