#pragma once

// What the host checks of its store before it serves: a store it cannot
// read whole, cannot write, or that has lost its records is refused at
// start with a sentence that names the file and says what to do. Served
// anyway, such a store answered "ok" to /health and then failed route after
// route with SQLite's bare texts; an empty file beside uploaded images was
// silently taken for a new office.

#include <filesystem>

#include "common/result.hpp"
#include "private_server/database/sqlite.hpp"

namespace vellumo::db {

// Before the open: a database file of zero bytes (and no write-ahead log
// holding its pages) while the assets folder holds files is a lost store.
Status check_not_lost(const std::filesystem::path& data_directory, const std::filesystem::path& file);

// After the open: the file must be writable and pass SQLite's quick_check
// (every page of every table and index read once: 7-10 s for an 800 MB
// store on a busy 8-core VM).
Status check_usable(Connection& connection, const std::filesystem::path& file);

// A failure of the open itself (open, busy timeout, pragmas), with the file
// named and what to do.
Error refuse_open(const std::filesystem::path& file, const Error& failure);

}  // namespace vellumo::db
