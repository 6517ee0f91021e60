// Libraries opened on first use: a missing library or function is an error
// that names it, never a null pointer called later.

#include <gtest/gtest.h>
#include <zlib.h>

#include "common/system_library.hpp"

namespace vellumo {
namespace {

TEST(SystemLibrary, opensALibraryAndResolvesItsFunctions) {
  auto library = open_system_library("libz.so.1");
  ASSERT_TRUE(library) << library.error().message;
  decltype(&zlibVersion) version = nullptr;
  ASSERT_TRUE(resolve_symbol(*library, "zlibVersion", version));
  EXPECT_STREQ(version(), ZLIB_VERSION);
}

TEST(SystemLibrary, aMissingLibraryOrFunctionFailsNamingIt) {
  auto missing = open_system_library("libvellumo-absent.so.9");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().message.find("libvellumo-absent.so.9"), std::string::npos);

  auto library = open_system_library("libz.so.1");
  ASSERT_TRUE(library);
  decltype(&zlibVersion) version = nullptr;
  Status bound = resolve_symbol(*library, "zlibAbsentFunction", version);
  ASSERT_FALSE(bound);
  EXPECT_NE(bound.error().message.find("zlibAbsentFunction"), std::string::npos);
  EXPECT_EQ(version, nullptr);
}

}  // namespace
}  // namespace vellumo
