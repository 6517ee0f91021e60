/*
 * Checks that a version string splits into its numbers, pre-release and build parts, and that
 * malformed strings yield no value.
 */
#include <gtest/gtest.h>

#include "shell/context.hpp"

TEST(SemanticVersion, ParsesVersionsAndRefusesWhatIsNotOne) {
  auto v = vellumo::shell::parse_semantic_version("2.56.1-rc.1+build.5");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->major, 2u);
  EXPECT_EQ(v->minor, 56u);
  EXPECT_EQ(v->patch, 1u);
  EXPECT_EQ(v->pre_release, "rc.1");
  EXPECT_EQ(v->build, "build.5");
  for (const char* good : {"0.0.0", "2.56.1", "1.2.3-alpha", "1.2.3+0017"})
    EXPECT_TRUE(vellumo::shell::parse_semantic_version(good)) << good;
  // Leading zeros are refused in `02` and in the numeric pre-release `01`, though the build part
  // `0017` may have them.
  for (const char* bad : {"", "2.56", "2.56.1.0", "02.56.1", "2.56.x", "v2.56.1", "2.56.1-", "2.56.1-01", "2.56.1+"})
    EXPECT_FALSE(vellumo::shell::parse_semantic_version(bad)) << bad;
}
