/*
 * Pins down how list requests are served: query text becomes optional 32-bit numbers, records are
 * sorted, and one page is cut and described. An absent number stays an empty optional, the same
 * type paginate() takes, so defaults are applied there and not while reading the query. Records
 * carry a number "n" that lets the tests follow them through sorting and cutting.
 */
#include <gtest/gtest.h>

#include "private_server/api/rules/paging.hpp"
#include "private_server/api/rules/query_values.hpp"

namespace vellumo::api {
namespace {

// Numbering starts at 1, so page 3 of size 10 begins with record 21.
std::vector<Json> numbered(int count) {
  std::vector<Json> records;
  for (int i = 1; i <= count; ++i) records.push_back(Json{{"n", i}});
  return records;
}

std::vector<int> numbers_of(const std::vector<Json>& records) {
  std::vector<int> numbers;
  for (const auto& r : records) numbers.push_back(r.at("n").get<int>());
  return numbers;
}

// Both ends are included: range(21, 25) gives five numbers.
std::vector<int> range(int from, int to) {
  std::vector<int> v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}

TEST(Paging, pagesAreCutAndDescribedByTheEffectiveValues) {
  struct Case {
    int records;
    std::optional<std::uint32_t> page, page_size;
    std::vector<int> expected;
    // Compared as exact text, so key order and the absence of spaces count as well as the values.
    const char* pagination;
  };
  // An absent page means 1 and an absent size means 10; a page of 0 becomes 1, and sizes are held
  // within 1 to 50. Total pages round up, so 25 records at 10 make 3, and no records still make 1.
  // A page past the end is reported as asked, not pulled back: page 7 of 25 records starts at
  // offset 60, returns nothing and still has a previous page.
  const Case cases[] = {
      {0, {}, {}, {},
       R"({"hasNextPage":false,"hasPreviousPage":false,"page":1,"pageSize":10,"total":0,"totalPages":1})"},
      {25, 1, 10, range(1, 10),
       R"({"hasNextPage":true,"hasPreviousPage":false,"page":1,"pageSize":10,"total":25,"totalPages":3})"},
      {25, 3, 10, range(21, 25),
       R"({"hasNextPage":false,"hasPreviousPage":true,"page":3,"pageSize":10,"total":25,"totalPages":3})"},
      {20, 2, {}, range(11, 20),
       R"({"hasNextPage":false,"hasPreviousPage":true,"page":2,"pageSize":10,"total":20,"totalPages":2})"},
      {25, 0, 0, {1},
       R"({"hasNextPage":true,"hasPreviousPage":false,"page":1,"pageSize":1,"total":25,"totalPages":25})"},
      {120, {}, 500, range(1, 50),
       R"({"hasNextPage":true,"hasPreviousPage":false,"page":1,"pageSize":50,"total":120,"totalPages":3})"},
      {25, 7, 10, {},
       R"({"hasNextPage":false,"hasPreviousPage":true,"page":7,"pageSize":10,"total":25,"totalPages":3})"},
      {120, 4294967295u, 50, {},
       R"({"hasNextPage":false,"hasPreviousPage":true,"page":4294967295,"pageSize":50,"total":120,"totalPages":3})"},
      {60, 268435457u, 16, {},  // (page-1)*16 is 2^32: 0 in 32 bits, past the end in 64
       R"({"hasNextPage":false,"hasPreviousPage":true,"page":268435457,"pageSize":16,"total":60,"totalPages":4})"},
  };
  for (const auto& c : cases) {
    const Page page = paginate(numbered(c.records), c.page, c.page_size);
    EXPECT_EQ(numbers_of(page.records), c.expected) << c.pagination;
    EXPECT_EQ(to_json(page.pagination).dump(), c.pagination);
  }
}

TEST(Ordering, newestFirstByCreatedAtTextIsStableAndPutsMissingTextsLast) {
  // The sort key is the createdAt text. A missing field, a number and a record that is not an
  // object all count as empty text, which descending order puts last.
  std::vector<Json> records = {
      Json{{"n", 1}, {"createdAt", "2026-03-05T09:00:00+00:00"}},
      Json{{"n", 2}},
      Json{{"n", 3}, {"createdAt", "2026-03-05T10:00:00+00:00"}},
      Json{{"n", 4}, {"createdAt", 1772704800}},
      Json{{"n", 5}, {"createdAt", "2026-03-05T09:00:00+00:00"}},
      Json::array({"not an object"}),
      Json{{"n", 7}, {"createdAt", "2026-03-05T09:00:00.500+00:00"}},
  };
  sort_by_created_at(records);
  EXPECT_EQ(records[0].at("n"), 3);
  // Texts are compared, not parsed times. Records 7 and 1 agree up to the seconds, then "." (0x2E)
  // beats "+" (0x2B), so the one with a fraction counts as newer.
  EXPECT_EQ(records[1].at("n"), 7);
  EXPECT_EQ(records[2].at("n"), 1);  // equal texts keep the store's order
  EXPECT_EQ(records[3].at("n"), 5);
  EXPECT_EQ(records[4].at("n"), 2);  // empty keys last, in input order
  EXPECT_EQ(records[5].at("n"), 4);
  // The array has no "n" to look up, so it is recognised by its kind.
  EXPECT_TRUE(records[6].is_array());
}

TEST(Ordering, namesSortByUnsignedBytesAscendingAndStably) {
  // Bytes must be compared as unsigned: where char is signed, 0xC3 is negative and would sort
  // before ASCII. Digits get no numeric treatment, since "1" is below "9". A missing name is an
  // empty key and comes first here, the reverse of the date order.
  std::vector<Json> records = {
      Json{{"name", "bank"}, {"n", 1}},   Json{{"name", "\u00C9cole"}, {"n", 2}},
      Json{{"name", "Bank"}, {"n", 3}},   Json{{"name", "bank"}, {"n", 4}},
      Json{{"name", "Bank 10"}, {"n", 5}}, Json{{"name", "Bank 9"}, {"n", 6}},
      Json{{"n", 7}},                     Json{{"name", "Zeta"}, {"n", 8}},
  };
  sort_by_name(records);
  std::vector<int> order;
  for (const auto& r : records) order.push_back(r.at("n").get<int>());
  // "" < "Bank" < "Bank 10" < "Bank 9" < "Zeta" < "bank" (1, 4 in input order) < "École" (0xC3 after ASCII)
  EXPECT_EQ(order, (std::vector<int>{7, 3, 5, 6, 8, 1, 4, 2}));
}

TEST(QueryValues, numbersAreUnsigned32BitDecimalsWithOneOptionalPlus) {
  struct Case {
    const char* text;
    std::optional<std::uint32_t> value;
  };
  // The largest accepted value is 2^32 - 1; one more is refused instead of wrapping to 0. Leading
  // zeros are plain decimal, and the whole text must be used up, so spaces and trailing characters
  // are refused.
  const Case cases[] = {
      {"0", 0u},          {"1", 1u},          {"+7", 7u},          {"007", 7u},
      {"4294967295", 4294967295u},            {"+4294967295", 4294967295u},
      {"4294967296", {}}, {"99999999999999999999999", {}},       {"", {}},
      {"+", {}},          {"++1", {}},        {"-1", {}},          {"1.5", {}},
      {" 1", {}},         {"1 ", {}},         {"abc", {}},         {"1e3", {}},
      {"0x10", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(read_decimal_u32(c.text), c.value) << c.text;
}

TEST(QueryValues, decodersRefuseRepeatedOwnKeysAndUnreadableNumbersWith400Text) {
  // The two "page" values are equal, yet repeating the key is refused all the same. "other" is
  // repeated too but is not in the list of keys passed in, so it is ignored.
  QueryParams repeated;
  repeated.add("page", "1");
  repeated.add("page", "1");
  repeated.add("other", "a");
  repeated.add("other", "b");
  auto refusal = refuse_repeated_keys(repeated, {"pageSize", "page"});
  ASSERT_TRUE(refusal.has_value());
  EXPECT_EQ(http_status(refusal->error.category), 400);
  EXPECT_NE(refusal->error.message.find("page"), std::string::npos);
  EXPECT_FALSE(refuse_repeated_keys(repeated, {"pageSize", "search"}).has_value());

  QueryParams query;
  query.add("page", "abc");
  query.add("pageSize", "+20");
  auto page = read_u32_param(query, "page");
  ASSERT_TRUE(std::holds_alternative<Refusal>(page));
  EXPECT_EQ(http_status(std::get<Refusal>(page).error.category), 400);
  auto size = read_u32_param(query, "pageSize");
  ASSERT_TRUE(std::holds_alternative<std::optional<std::uint32_t>>(size));
  EXPECT_EQ(std::get<std::optional<std::uint32_t>>(size), 20u);
  query.add("bankId", "");
  query.add("templateId", "t1");
  query.add("templateId", "t2");
  // Required means present, not filled in: an empty value is returned as empty text.
  auto bank = read_required_text_param(query, "bankId");
  ASSERT_TRUE(std::holds_alternative<std::string>(bank));
  EXPECT_EQ(std::get<std::string>(bank), "");
  // The reader refuses a repeated key by itself, without a prior call to refuse_repeated_keys().
  EXPECT_TRUE(std::holds_alternative<Refusal>(read_required_text_param(query, "templateId")));
  EXPECT_TRUE(std::holds_alternative<Refusal>(read_required_text_param(query, "key")));
  // Keys are case-sensitive, so "bankId" does not satisfy a request for "BankId".
  EXPECT_TRUE(std::holds_alternative<Refusal>(read_required_text_param(query, "BankId")));

  // For an optional number, absence is a successful read with no value; "abc" above is present but
  // unreadable, and that is a refusal.
  auto absent = read_u32_param(query, "missing");
  ASSERT_TRUE(std::holds_alternative<std::optional<std::uint32_t>>(absent));
  EXPECT_FALSE(std::get<std::optional<std::uint32_t>>(absent).has_value());
}

}  // namespace
}  // namespace vellumo::api
