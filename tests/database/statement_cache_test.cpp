// The connection's own statements for fixed texts: each loan starts clean
// (no read left open, no binding left over), one text can be on loan twice,
// and closing the connection finalises them all.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "database_fixture.hpp"
#include "private_server/database/private_database.hpp"
#include "private_server/database/sqlite.hpp"

namespace vellumo::db {
namespace {

using testing::open_raw;
using testing::TempDir;

constexpr const char* READ_X = "SELECT x FROM t ORDER BY x";

std::int64_t next_x(Statement& stmt) {
  auto row = stmt.step();
  EXPECT_TRUE(row && *row) << (row ? "no row" : row.error().message);
  auto x = stmt.column_int64(0);
  EXPECT_TRUE(x) << x.error();
  return x ? *x : -1;
}

TEST(StatementCache, a_loan_given_back_in_the_middle_of_a_read_leaves_neither_the_read_nor_its_bindings) {
  TempDir tmp;
  auto c = open_raw(tmp.path());
  auto other = open_raw(tmp.path());
  ASSERT_TRUE(c && other);
  ASSERT_TRUE(c->exec("PRAGMA journal_mode = WAL; CREATE TABLE t (x INTEGER); INSERT INTO t VALUES (1), (5);"));

  {
    auto first = c->prepare_cached(READ_X);
    ASSERT_TRUE(first) << first.error();
    EXPECT_EQ(next_x(*first), 1);
  }  // given back with a row still to come
  // A read left open would keep the connection on its old snapshot.
  ASSERT_TRUE(other->exec("UPDATE t SET x = x + 1"));
  auto again = c->prepare_cached(READ_X);
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(next_x(*again), 2) << "the loan starts from the first row of the current data";
  EXPECT_EQ(next_x(*again), 6);

  {
    auto bound = c->prepare_cached("SELECT ?1");
    ASSERT_TRUE(bound) << bound.error();
    ASSERT_TRUE(bound->bind_text(1, std::string(1000, 'p')));
    ASSERT_TRUE(bound->step());
  }
  auto unbound = c->prepare_cached("SELECT ?1");
  ASSERT_TRUE(unbound) << unbound.error();
  auto row = unbound->step();
  ASSERT_TRUE(row && *row);
  EXPECT_TRUE(unbound->column_is_null(0)) << "the earlier loan's binding was cleared";
}

TEST(StatementCache, one_text_on_loan_twice_reads_independently_and_both_come_back) {
  TempDir tmp;
  auto c = open_raw(tmp.path());
  ASSERT_TRUE(c);
  ASSERT_TRUE(c->exec("CREATE TABLE t (x INTEGER); INSERT INTO t VALUES (1), (2), (3);"));
  for (int round = 0; round < 2; ++round) {
    auto a = c->prepare_cached(READ_X);
    auto b = c->prepare_cached(READ_X);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(next_x(*a), 1) << round;
    EXPECT_EQ(next_x(*a), 2) << round;
    EXPECT_EQ(next_x(*b), 1) << round;
    EXPECT_EQ(next_x(*a), 3) << round;
    EXPECT_EQ(next_x(*b), 2) << round;
  }
}

TEST(StatementCache, a_text_that_fails_to_prepare_is_not_kept_and_closing_finalises_every_statement) {
  TempDir tmp;
  {
    auto c = open_raw(tmp.path());
    ASSERT_TRUE(c);
    auto missing = c->prepare_cached(READ_X);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "no such table: t");
    ASSERT_TRUE(c->exec("PRAGMA journal_mode = WAL; CREATE TABLE t (x INTEGER); INSERT INTO t VALUES (4);"));
    auto found = c->prepare_cached(READ_X);
    ASSERT_TRUE(found) << found.error();
    EXPECT_EQ(next_x(*found), 4);
    ASSERT_TRUE(c->run_cached("BEGIN"));
    ASSERT_TRUE(c->run_cached("COMMIT"));
  }
  // The last connection to close folds the log into the file and removes
  // it; a statement left unfinalised keeps the connection open instead.
  EXPECT_FALSE(std::filesystem::exists(tmp.path() / (std::string(PRIVATE_DATABASE_FILE) + "-wal")));
}

}  // namespace
}  // namespace vellumo::db
