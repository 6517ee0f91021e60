// The log beside the file: the handle's readers and its pin (a connection
// kept reading the newest state between holds) never keep the log from
// starting over, from showing each save at once, or from being folded in
// and removed when the handle closes.

#include <cstdint>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "database_fixture.hpp"
#include "private_server/database/resource_store.hpp"

namespace vellumo::db {
namespace {

using testing::TempDir;
using Json = nlohmann::json;

std::filesystem::path log_of(const std::filesystem::path& dir) {
  return dir / (std::string(PRIVATE_DATABASE_FILE) + "-wal");
}

Json payee(int round) {
  return Json{{"name", "Payee " + std::to_string(round)}, {"address", std::string(600, 'a' + round % 26)}};
}

TEST(WriteAheadLog, saves_between_reads_let_the_log_start_over_and_each_read_sees_the_save_before_it) {
  TempDir tmp;
  auto opened = open_private_database(tmp.path());
  ASSERT_TRUE(opened) << opened.error();
  PrivateDatabase& db = **opened;
  // Saves without a sync each: the log's growth is the point here, not the disk.
  ASSERT_TRUE(db.with_connection([](Connection& c) { return c.exec("PRAGMA synchronous = OFF"); }));
  const std::int64_t page_size = testing::query_int(tmp.path(), "PRAGMA page_size");
  // Each save writes a few pages; a checkpoint comes every 1000 pages of log,
  // after which the next save starts the log over from its first page.
  constexpr int SAVES = 1500;
  for (int round = 0; round < SAVES; ++round) {
    const std::string id = "payee-" + std::to_string(round % 40);
    auto saved = save_resource(db, "payee", id, std::nullopt, payee(round));
    ASSERT_TRUE(saved) << saved.error();
    auto read = get_resource(db, "payee", id);
    ASSERT_TRUE(read) << read.error();
    ASSERT_TRUE(*read) << round;
    ASSERT_EQ((**read)["name"], "Payee " + std::to_string(round)) << round;
  }
  // Frames of a page and their 24-byte headers. Kept from starting over, the
  // log would hold every save's pages (several thousand).
  const auto frame = static_cast<std::uintmax_t>(page_size + 24);
  EXPECT_LT(std::filesystem::file_size(log_of(tmp.path())), 1500 * frame);
}

TEST(WriteAheadLog, closing_the_handle_folds_the_log_into_the_file_and_removes_it) {
  TempDir tmp;
  {
    auto opened = open_private_database(tmp.path());
    ASSERT_TRUE(opened) << opened.error();
    auto saved = save_resource(**opened, "payee", "p-1", std::nullopt, payee(1));
    ASSERT_TRUE(saved) << saved.error();
    ASSERT_TRUE(get_resource(**opened, "payee", "p-1"));
    EXPECT_TRUE(std::filesystem::exists(log_of(tmp.path())));
  }
  EXPECT_FALSE(std::filesystem::exists(log_of(tmp.path())));
  EXPECT_EQ(testing::query_int(tmp.path(), "SELECT count(*) FROM private_resources WHERE id = 'p-1'"), 1);
}

}  // namespace
}  // namespace vellumo::db
