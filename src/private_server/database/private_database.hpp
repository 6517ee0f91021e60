#pragma once

// The shared handle to the Private host's one SQLite connection.
//
// One exclusive lock admits one storage operation at a time. A holder that
// leaves the lock by an exception poisons the handle: from then on every
// operation answers "The private database lock was poisoned." without running
// a statement. Only opening a new handle (a host restart) clears it.

#include <filesystem>
#include <functional>
#include <memory>

#include "common/result.hpp"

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

// Creates the data directory (and assets/, backups/, logs/), opens the
// database, runs the migrations and answers the handle.
Result<DatabaseHandle> open_private_database(const std::filesystem::path& data_directory,
                                             MillisClock clock = system_millis);

}  // namespace vellumo::db
