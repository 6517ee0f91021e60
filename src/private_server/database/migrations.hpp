#pragma once

// The ordered, append-only list of schema migrations of the private
// database. Each step is one SQL batch that is its own transaction: it begins
// with "BEGIN IMMEDIATE;", records itself in schema_migrations just before its
// "COMMIT;", and so a database is always at a recorded version. Stored
// databases depend on these texts: never edit a released step, add one.

#include <cstdint>
#include <string>
#include <vector>

namespace vellumo::db {

struct MigrationStep {
  std::int64_t version;
  std::string name;
  std::string sql;
};

const std::vector<MigrationStep>& migration_steps();

// The first statement of run_migrations, so that schema_version can be read
// on a new file.
inline constexpr const char* CREATE_SCHEMA_MIGRATIONS_SQL =
    "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY,name TEXT NOT NULL,applied_at INTEGER NOT NULL);";

}  // namespace vellumo::db
