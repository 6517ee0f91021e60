// Decoding and trimming of what tools and the system hand over.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/text.hpp"

namespace vellumo::platform {
namespace {

TEST(Utf8, invalidSequencesAreReplacedOncePerMaximalSubpart) {
  struct Case {
    std::string in, out;
  };
  const std::vector<Case> cases = {
      {"plain", "plain"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},
      {"\xE2\x82", "\xEF\xBF\xBD"},                         // truncated 3-byte sequence: one replacement
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate is three bad bytes
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                // overlong
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) EXPECT_EQ(decode_utf8_lossy(c.in), c.out);
}

TEST(Utf8, strictDecodingNamesWhereItFailed) {
  EXPECT_EQ(utf8_error("caf\xC3\xA9"), std::nullopt);
  EXPECT_EQ(utf8_error("ab\xFF"), "invalid utf-8 sequence of 1 bytes from index 2");
  EXPECT_EQ(utf8_error("a\xE2\x82"), "incomplete utf-8 byte sequence from index 1");
  EXPECT_EQ(utf8_error("\xE2\x82x"), "invalid utf-8 sequence of 2 bytes from index 0");
}

TEST(UnicodeTrim, allWhiteSpaceClassesGoAtBothEndsAndOnlyThere) {
  EXPECT_EQ(trim_unicode(" \t\r\nOFFICE PC\xC2\xA0\xE3\x80\x80\xE2\x80\xA8"), "OFFICE PC");
  EXPECT_EQ(trim_unicode("\xE2\x80\x8B" "x"), "\xE2\x80\x8B" "x");  // zero-width space is not White_Space
  EXPECT_EQ(trim_unicode("   "), "");
  EXPECT_EQ(last_word("  MachineGuid\tREG_SZ   abc  \r"), "abc");
  EXPECT_EQ(last_word(" "), "");
}

}  // namespace
}  // namespace vellumo::platform
