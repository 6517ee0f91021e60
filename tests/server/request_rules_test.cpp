/*
 * Checks the text rules applied to a request's headers, target and JSON body, each a function
 * called directly with literal input. Most tests walk a table of inputs and expected results, with
 * accepted and refused forms side by side. Two kinds of strictness show up: query values and free
 * text are repaired when their UTF-8 is broken, while path segments and unsuitable JSON bodies are
 * refused.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "private_server/request_rules.hpp"

namespace vellumo::server {
namespace {

TEST(RequestRules, OnlyTheShellOriginsAndTheHostsLoopbackOriginAreAllowed) {
  // The match is exact: another port, a trailing slash or a scheme in capitals is enough to
  // refuse. The last entry is given its length, 22, because the 21 visible characters are followed
  // by a NUL that a plain literal would drop.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"velum://localhost", true},
      {"http://velum.localhost", true},
      {"https://velum.localhost", true},
      {"http://127.0.0.1:3584", true},
      {"http://127.0.0.1:3585", false},
      {"http://localhost:3584", false},
      {"http://192.168.1.20:3584", false},
      {"HTTP://127.0.0.1:3584", false},
      {"http://127.0.0.1:3584/", false},
      {"", false},
      {"null", false},
      {"http://127.0.0.1:3584\x7f", false},
      {"velum://localhost\xc3\xa9", false},
      {std::string("http://127.0.0.1:3584\0", 22), false},
  };
  for (const auto& [origin, allowed] : cases) EXPECT_EQ(is_allowed_origin(origin), allowed) << origin;
}

TEST(RequestRules, HostHeadersNamingThisMachineAreServedAndDottedDnsNamesAreRefused) {
  // The whole name counts, not how it starts or what it contains: 127.0.0.1.nip.io begins with an
  // address and evil.local.example contains .local, yet both are refused. An absent name is
  // served, letter case is ignored and a port must be numeric.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"", true},
      {"127.0.0.1", true},
      {"127.0.0.1:3584", true},
      {"192.168.1.20:3584", true},
      {"[::1]:3584", true},
      {"[::1]", true},
      {"localhost", true},
      {"LOCALHOST:3584", true},
      {"OFFICE-PC", true},
      {"office-pc:3584", true},
      {"office-pc.local:3584", true},
      {"Office-PC.LOCAL", true},
      {"evil.example:3584", false},
      {"evil.example", false},
      {"127.0.0.1.nip.io:3584", false},
      {"localhost.evil.example", false},
      {"evil.local.example", false},
      {".local", false},
      {"a..local", false},
      {"[::1", false},
      {"[nonsense]:3584", false},
      {"127.0.0.1:http", false},
      {"office pc", false},
      {"localhost.", false},
  };
  for (const auto& [host, served] : cases) EXPECT_EQ(is_addressed_to_host(host), served) << host;
}

TEST(RequestRules, JsonContentTypesIncludeSuffixedTypesAndParametersInAnyCase) {
  // The +json suffix needs a name before it, so application/+json is refused, and it counts under
  // application only in these cases.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"application/json", true},
      {"application/json; charset=utf-8", true},
      {"Application/JSON", true},
      {"application/merge-patch+json", true},
      {"application/vnd.api+json;v=1", true},
      {"text/plain", false},
      {"application/jsonx", false},
      {"application/+json", false},
      {"text/json", false},
      {"", false},
      {"multipart/form-data; boundary=x", false},
  };
  for (const auto& [type, json] : cases) EXPECT_EQ(is_json_content_type(type), json) << type;
}

TEST(RequestRules, NestingIsCountedOutsideStringsOnly) {
  // The limit itself is allowed: 128 levels pass and 129 do not.
  EXPECT_FALSE(json_nesting_exceeds(std::string(128, '[') + std::string(128, ']'), 128));
  EXPECT_TRUE(json_nesting_exceeds(std::string(129, '['), 128));
  EXPECT_FALSE(json_nesting_exceeds("\"" + std::string(1000, '[') + "\"", 128));
  // The escaped quote does not end the string, so the four brackets after it are text. What counts
  // is the array, the object and the inner array: 3 levels, just within the limit.
  EXPECT_FALSE(json_nesting_exceeds(R"(["\"[[[[", {"a": [1, 2]}])", 3));
  EXPECT_TRUE(json_nesting_exceeds(R"({"a": {"b": [1]}})", 2));
  // Closing more than was opened does not make room for deeper nesting.
  EXPECT_TRUE(json_nesting_exceeds("]]]]" + std::string(3, '['), 2));
}

TEST(RequestRules, AJsonBodyIsReadOnlyWhenItIsShallowJsonWithoutANulByte) {
  const std::string prefix = "Failed to parse the request body as JSON: ";
  // The lengths are spelled out because a string built from a bare literal ends at its first NUL.
  // Offsets count from 0, so the NUL after {} is at offset 2.
  const std::vector<std::pair<std::string, std::string>> refused = {
      {std::string(129, '[') + std::string(129, ']'), prefix + "nesting deeper than 128 levels."},
      {std::string("{}\0{\"a\":1}", 10), prefix + "a NUL byte at offset 2."},
      {std::string("[1,\0]", 5), prefix + "a NUL byte at offset 3."},
      {std::string("\0", 1), prefix + "a NUL byte at offset 0."},
  };
  for (const auto& [body, message] : refused) {
    auto read = read_json_body(body);
    ASSERT_FALSE(read) << body;
    EXPECT_EQ(read.error().category, Errc::bad_input);
    EXPECT_EQ(read.error().message, message);
  }
  auto bad = read_json_body(R"({"a":)");
  ASSERT_FALSE(bad);
  // Only the start of the message is compared, as the rest is the JSON library's own wording.
  EXPECT_EQ(bad.error().message.rfind(prefix + "[json.exception.parse_error", 0), 0u) << bad.error().message;
  auto read = read_json_body(std::string(128, '[') + "\"\\u0000\"" + std::string(128, ']'));
  ASSERT_TRUE(read);
  // flatten turns the nested arrays into one entry per leaf, and the string is the only leaf.
  EXPECT_EQ(read->flatten().begin().value(), std::string(1, '\0'));
}

TEST(RequestRules, IllFormedUtf8BecomesReplacementCharacters) {
  // The bytes ef bf bd are U+FFFD, the replacement character. A sequence cut off at the end gives
  // one for the whole piece, while bytes that can never form a character give one each.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain", "plain"},
      {"caf\xc3\xa9", "caf\xc3\xa9"},
      {"\xff", "\xef\xbf\xbd"},
      {"a\xc3", "a\xef\xbf\xbd"},
      {"\xe2\x82", "\xef\xbf\xbd"},                       // truncated 3-byte sequence: one replacement
      {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // surrogate: each byte
      {"\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},           // overlong
      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(utf8_lossy(in), out) << in;
}

TEST(RequestRules, QueryStringsDecodeAsFormsAndKeepRepeatedKeys) {
  // Empty parts between ampersands give no pair, a key without = gets an empty value, and broken
  // escapes such as %zz stay as written. A plus sign means a space only when written literally:
  // %2B decodes to a plus.
  auto q = decode_query("/x?page=1&page=2&name=a+b%20c&empty=&flag&&bad=%zz%4&pct=%2B&utf=%ff");
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"page", "1"}, {"page", "2"}, {"name", "a b c"}, {"empty", ""}, {"flag", ""},
      {"bad", "%zz%4"}, {"pct", "+"}, {"utf", "\xef\xbf\xbd"},
  };
  EXPECT_EQ(q.pairs(), expected);
  EXPECT_TRUE(decode_query("/x").pairs().empty());
  EXPECT_TRUE(decode_query("/x?").pairs().empty());
  // Only the first = separates key from value.
  auto eq = decode_query("/x?a=b=c");
  ASSERT_EQ(eq.pairs().size(), 1u);
  EXPECT_EQ(eq.pairs()[0].second, "b=c");
}

// Unlike in a query, a plus stays a plus and broken UTF-8 gives no value at all. A decoded segment
// may contain a slash or be "..", so it is no longer necessarily a single path name.
TEST(RequestRules, PathSegmentsArePercentDecodedAndMustBeUtf8) {
  EXPECT_EQ(decode_path_segment("a%2Fb"), std::optional<std::string>("a/b"));
  EXPECT_EQ(decode_path_segment("a+b"), std::optional<std::string>("a+b"));
  EXPECT_EQ(decode_path_segment("%2e%2e"), std::optional<std::string>(".."));
  EXPECT_EQ(decode_path_segment("%ff"), std::nullopt);
  EXPECT_EQ(target_path("/assets/x.png?v=1"), "/assets/x.png");
}

}  // namespace
}  // namespace vellumo::server
