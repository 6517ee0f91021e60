#include "private_server/database/private_database.hpp"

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

}  // namespace

std::int64_t system_millis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

PrivateDatabase::PrivateDatabase(std::unique_ptr<Connection> connection, MillisClock clock)
    : connection_(std::move(connection)), clock_(clock ? std::move(clock) : MillisClock(system_millis)) {
  connection_->observe_rows([this](std::string_view table, std::int64_t rowid) {
    feed_.count_report();
    if (table == "private_resources") feed_.record(rowid);
  });
  feed_.settle(connection_->total_changes());
}

PrivateDatabase::~PrivateDatabase() = default;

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

  auto opened = Connection::open(data_directory / PRIVATE_DATABASE_FILE);
  if (!opened) return fail(opened.error());
  std::unique_ptr<Connection> connection = std::move(*opened);

  if (auto set = connection->set_busy_timeout(BUSY_TIMEOUT_MS); !set) return fail(set.error());
  if (auto set = connection->exec(CONNECTION_PRAGMAS); !set) return fail(set.error());
  if (auto migrated = run_migrations(*connection); !migrated) return fail(migrated.error());

  return std::make_shared<PrivateDatabase>(std::move(connection), std::move(clock));
}

}  // namespace vellumo::db
