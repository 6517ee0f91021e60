#pragma once

// A fresh temporary directory per test, removed afterwards, and small helpers
// that look at the database file with a connection of their own.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "private_server/database/private_database.hpp"
#include "private_server/database/sqlite.hpp"
#include "temp_dir.hpp"

namespace vellumo::db::testing {

using TempDir = vellumo::test::TempDir;

// A raw connection to the database file of `data_dir` (no migrations run).
std::unique_ptr<Connection> open_raw(const std::filesystem::path& data_dir);

// Runs `sql` on the file, failing the test on an error.
void exec_raw(const std::filesystem::path& data_dir, const std::string& sql);

// Every row of a one-column query, as text (NULL as "NULL", integers printed).
std::vector<std::string> query_column(const std::filesystem::path& data_dir, const std::string& sql);

// A single integer answer.
std::int64_t query_int(const std::filesystem::path& data_dir, const std::string& sql);

// A clock answering `start`, `start + 1`, ... on each call.
MillisClock stepping_clock(std::int64_t start);

}  // namespace vellumo::db::testing
