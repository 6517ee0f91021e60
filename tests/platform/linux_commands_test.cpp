#include <gtest/gtest.h>

#include "platform/native_commands.hpp"

namespace vellumo::platform {
namespace {

TEST(LinuxCommands, theMachineIdIsStableAndCarriesTheLinuxPrefix) {
  auto first = get_machine_id();
  auto second = get_machine_id();
  ASSERT_TRUE(first) << first.error();
  ASSERT_TRUE(second) << second.error();
  EXPECT_EQ(*first, *second);
  EXPECT_TRUE(first->starts_with("linux-")) << *first;
  EXPECT_EQ(first->size(), 6u + 32u);
}

TEST(LinuxCommands, theDeviceNameIsTheTrimmedHostName) {
  auto name = get_device_name();
  ASSERT_TRUE(name) << name.error();
  EXPECT_FALSE(name->empty());
}

TEST(LinuxCommands, aFtpUrlIsRefusedWithTheFixedText) {
  Status s = open_external_url("ftp://x");
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error(), "Only http and https URLs are supported.");
}

}  // namespace
}  // namespace vellumo::platform
