/*
 * Pins down the small value types the routes share: reply bodies compared as exact text, headers
 * looked up without regard to case, and query parameters looked up with it. Both lookups give the
 * first of several values, or none when the name is absent.
 */
#include <gtest/gtest.h>

#include "private_server/api/rules/route_types.hpp"

namespace vellumo::api {
namespace {

TEST(RouteTypes, errorBodiesHoldErrorAndOptionalCodeInByteOrder) {
  EXPECT_EQ(error_body(fail(Errc::bad_input, "name is required.")).dump(), R"({"error":"name is required."})");
  // The third member is the optional code; without one, the body has no "code" key at all.
  const Error coded{Errc::refused, "The safety password is incorrect.", "safety_password_invalid"};
  EXPECT_EQ(error_body(coded).dump(), R"({"code":"safety_password_invalid","error":"The safety password is incorrect."})");

  EXPECT_EQ(success_reply().dump(), R"({"success":true})");
}

TEST(RouteTypes, headerNamesCompareWithoutCaseAndTheFirstValueWins) {
  Headers headers;
  headers.add("Content-Type", "application/json");
  headers.add("X-Device-Id", "first");
  headers.add("x-device-id", "second");
  EXPECT_EQ(headers.first("x-device-id"), "first");
  EXPECT_EQ(headers.first("X-DEVICE-ID"), "first");
  EXPECT_EQ(headers.first("content-type"), "application/json");
  EXPECT_FALSE(headers.first("host").has_value());
  // A name one letter short must not match, so the whole name counts.
  EXPECT_FALSE(headers.first("x-device-i").has_value());
}

TEST(RouteTypes, queryKeysAreExactAndCounted) {
  QueryParams query;
  query.add("page", "1");
  query.add("Page", "9");
  query.add("page", "2");
  query.add("search", "");
  EXPECT_EQ(query.count("page"), 2u);
  EXPECT_EQ(query.count("Page"), 1u);
  EXPECT_EQ(query.count("pageSize"), 0u);
  EXPECT_EQ(query.first("page"), "1");
  // An empty value is still present, unlike a key that was never sent.
  EXPECT_EQ(query.first("search"), "");
  EXPECT_FALSE(query.first("bankId").has_value());
}

}  // namespace
}  // namespace vellumo::api
