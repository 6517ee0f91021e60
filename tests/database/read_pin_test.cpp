// The pin without its thread: a process that may start no more threads
// keeps no read transaction open for good, it takes none.

#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "database_fixture.hpp"
#include "private_server/database/read_pin.hpp"

namespace vellumo::db {
namespace {

TEST(ReadPin, a_pin_whose_thread_the_system_refuses_is_never_held) {
  testing::TempDir tmp;
  auto opened = open_private_database(tmp.path());
  ASSERT_TRUE(opened) << opened.error();
  auto connection = Connection::open_reader(tmp.path() / PRIVATE_DATABASE_FILE);
  ASSERT_TRUE(connection) << connection.error();
  StoreLock lock;
  ReadPin pin(std::move(*connection), lock, [](std::function<void()>) -> std::optional<std::thread> { return std::nullopt; });
  {
    std::lock_guard<StoreLock> locked(lock);
    pin.hold();
  }
  EXPECT_FALSE(pin.held());
}

TEST(ReadPin, a_held_pin_lets_go_once_no_read_comes) {
  testing::TempDir tmp;
  auto opened = open_private_database(tmp.path());
  ASSERT_TRUE(opened) << opened.error();
  auto connection = Connection::open_reader(tmp.path() / PRIVATE_DATABASE_FILE);
  ASSERT_TRUE(connection) << connection.error();
  StoreLock lock;
  ReadPin pin(std::move(*connection), lock);
  {
    std::lock_guard<StoreLock> locked(lock);
    pin.hold();
  }
  EXPECT_TRUE(pin.held());
  // Far beyond the two ticks it waits.
  for (int poll = 0; poll < 600 && pin.held(); ++poll) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  EXPECT_FALSE(pin.held());
}

}  // namespace
}  // namespace vellumo::db
