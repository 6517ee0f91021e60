#include "private_server/database/private_database.hpp"

#include "private_server/database/start_checks.hpp"

#include <chrono>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace vellumo::db {

namespace {

// The connection settings. Busy timeout: only another process opening the
// same file can hold a lock against us; wait 5 s for it before failing.
constexpr int BUSY_TIMEOUT_MS = 5000;
// synchronous = FULL: in WAL mode NORMAL syncs only at checkpoints, so a
// power cut could lose saves the host had already acknowledged; FULL syncs
// the log at every commit.
// The log is checkpointed at SQLite's own default size, after each commit
// is published (Connection::defer_checkpoints).
constexpr int CHECKPOINT_PAGES = 1000;
const char* const CONNECTION_PRAGMAS =
    "PRAGMA journal_mode = WAL;PRAGMA synchronous = FULL;PRAGMA foreign_keys = ON;";

// The OS text (e.g. "Not a directory"), not filesystem_error::what(), which
// prefixes the function name and the paths.
Status create_directory_tree(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec) return fail(ec.message());
  return {};
}

// Readers for the routes that only read; each serves one request at a
// time, the reader routes run on as many threads (Runtime::reader_threads).
// Opened beside them: the one for /health and the pin.
constexpr std::size_t READERS = 4;

Result<std::unique_ptr<Connection>> open_reader(const std::filesystem::path& file) {
  auto opened = Connection::open_reader(file);
  if (!opened) return refuse_open(file, opened.error());
  if (auto set = (*opened)->set_busy_timeout(BUSY_TIMEOUT_MS); !set) return refuse_open(file, set.error());
  // A first read: SQLite learns that the file is in WAL mode, which a
  // snapshot needs.
  if (auto read = (*opened)->run_cached("SELECT 1 FROM schema_migrations LIMIT 1"); !read) {
    return refuse_open(file, read.error());
  }
  return std::move(*opened);
}

}  // namespace

std::int64_t system_millis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

PrivateDatabase::PrivateDatabase(std::unique_ptr<Connection> connection, MillisClock clock,
                                 std::vector<std::unique_ptr<Connection>> readers, std::unique_ptr<Connection> health,
                                 std::unique_ptr<Connection> pin)
    : connection_(std::move(connection)),
      clock_(clock ? std::move(clock) : MillisClock(system_millis)),
      readers_(std::move(readers)),
      health_([&] {
        std::vector<std::unique_ptr<Connection>> one;
        if (health) one.push_back(std::move(health));
        return one;
      }()) {
  // The change feed follows the rows through SQLite's update hook, which
  // reports every row an INSERT, UPDATE or DELETE of a rowid table changes:
  // today's upsert (INSERT … ON CONFLICT DO UPDATE) and deletes by key. It
  // reports nothing for a row REPLACE deletes on a conflict (a record's id on
  // a new rowid drops its old row in the summaries, summary_cache.hpp), for
  // a WITHOUT ROWID table (private_resources must stay a rowid table:
  // RowFollowing.the_resource_table_is_one_the_update_hook_reports_row_by_row),
  // or for a DELETE without WHERE (the truncate optimisation: its changes go
  // uncounted by reports, and ChangeFeed::settle starts a new epoch).
  connection_->observe_rows([this](std::string_view table, std::int64_t rowid) {
    feed_.count_report();
    if (table == "private_resources") feed_.record(rowid);
  });
  feed_.settle(connection_->total_changes());
  connection_->defer_checkpoints(CHECKPOINT_PAGES);
  if (pin) pin_ = std::make_unique<ReadPin>(std::move(pin), lock_);
  std::lock_guard<StoreLock> locked(lock_);
  publication_.publish(*connection_, feed_, true);
}

PrivateDatabase::~PrivateDatabase() {
  // The pin first (its thread calls into the handle): the store's
  // connection, closing last, checkpoints the log and removes it.
  pin_.reset();
}

Result<std::shared_ptr<const PublishedState>> PrivateDatabase::state_to_read(Connection& reader) {
  auto latest = reader.snapshot();
  if (!latest) {
    note_fault(latest.error());
    return fail(latest.error());
  }
  std::shared_ptr<const PublishedState> state = publication_.latest();
  if (*latest && state && Snapshot::compare(***latest, *state->snapshot) > 0) {
    // A commit the store's connection has not published: a hold between its
    // commit and its publish, or another connection's commit. A read may
    // have seen it already (a reader reads the newest commit), so the state
    // before it will not do: wait for the hold to end (it publishes before
    // it lets go of the lock), and publish another connection's commit.
    // Checked by StorePromises.a_list_page_never_shows_an_older_state_than_a_read_did_nor_a_read_than_a_list.
    std::lock_guard<StoreLock> locked(lock_);
    if (lock_.poisoned()) return fail(Errc::store, POISONED_LOCK_TEXT);
    state = publication_.latest();
    if (!state || Snapshot::compare(***latest, *state->snapshot) > 0) {
      unpin_locked();
      publication_.publish(*connection_, feed_, true);
      pin_locked();
      state = publication_.latest();
    }
  }
  return state;
}

void PrivateDatabase::note_fault(const Error& error) {
  if (!is_disk_fault(error)) return;
  std::lock_guard hold(fault_mutex_);
  if (fault_ && fault_->message == DAMAGED_TEXT) return;
  fault_ = error;
}

void PrivateDatabase::clear_fault() {
  std::lock_guard hold(fault_mutex_);
  if (fault_ && fault_->message != DAMAGED_TEXT) fault_.reset();
}

void PrivateDatabase::throw_while_locked_for_testing() {
  (void)with_connection([](Connection&) -> Status {
    throw std::runtime_error("a holder of the private database lock failed");
  });
}

Result<DatabaseHandle> open_private_database(const std::filesystem::path& data_directory, MillisClock clock) {
  if (auto made = create_directory_tree(data_directory); !made) return fail(made.error());
  for (const char* sub : {"assets", "backups", "logs"}) {
    if (auto made = create_directory_tree(data_directory / sub); !made) return fail(made.error());
  }

  const std::filesystem::path file = data_directory / PRIVATE_DATABASE_FILE;
  if (auto kept = check_not_lost(data_directory, file); !kept) return fail(kept.error());
  auto opened = Connection::open(file);
  if (!opened) return refuse_open(file, opened.error());
  std::unique_ptr<Connection> connection = std::move(*opened);

  if (auto set = connection->set_busy_timeout(BUSY_TIMEOUT_MS); !set) return refuse_open(file, set.error());
  if (auto set = connection->exec(CONNECTION_PRAGMAS); !set) return refuse_open(file, set.error());
  if (auto usable = check_usable(*connection, file); !usable) return fail(usable.error());
  if (auto migrated = run_migrations(*connection); !migrated) return fail(migrated.error());

  std::vector<std::unique_ptr<Connection>> readers;
  for (std::size_t i = 0; i < READERS + 2; ++i) {
    auto reader = open_reader(file);
    if (!reader) return fail(reader.error());
    readers.push_back(std::move(*reader));
  }
  std::unique_ptr<Connection> pin = std::move(readers.back());
  readers.pop_back();
  std::unique_ptr<Connection> health = std::move(readers.back());
  readers.pop_back();
  return std::make_shared<PrivateDatabase>(std::move(connection), std::move(clock), std::move(readers),
                                           std::move(health), std::move(pin));
}

}  // namespace vellumo::db
