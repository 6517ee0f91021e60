#include <gtest/gtest.h>

#include "database_fixture.hpp"
#include "private_server/database/resource_store.hpp"

namespace vellumo::db {
namespace {

using testing::TempDir;

TEST(OpenPrivateDatabase, aNewDataDirectoryOpensAtVersionThree) {
  TempDir tmp;
  auto db = open_private_database(tmp.path() / "private");
  ASSERT_TRUE(db) << db.error();
  auto version = check_database_health(**db);
  ASSERT_TRUE(version) << version.error();
  EXPECT_EQ(*version, 3);
}

}  // namespace
}  // namespace vellumo::db
