/*
 * Tests the helpers that stamp a stored record: the timestamp formatter, the UUID generator and
 * prepare_record, which turns a request body into a record with an id and times. Fixed instants
 * are compared with exact strings. Fresh ids and current times can't be predicted, so a small
 * pattern matcher checks their shape instead. The prepare_record tests go through one wrapper that
 * parses the body and fills in default arguments.
 */
#include <gtest/gtest.h>

#include <set>

#include "private_server/api/rules/prepare_record.hpp"
#include "private_server/api/rules/timestamps.hpp"
#include "private_server/api/rules/uuid.hpp"

namespace vellumo::api {
namespace {

using namespace std::chrono;

// Shape check: in `pattern`, 'd' is a decimal digit, 'h' a lower-case hex
// digit, 'v' one of 8 9 a b (the UUID variant); anything else is literal.
bool has_shape(std::string_view text, std::string_view pattern) {
  // Equal lengths keep pattern[i] in range for the whole loop and reject text with anything left
  // over.
  if (text.size() != pattern.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool digit = c >= '0' && c <= '9';
    const bool hex = digit || (c >= 'a' && c <= 'f');
    switch (pattern[i]) {
      case 'd': if (!digit) return false; break;
      case 'h': if (!hex) return false; break;
      case 'v': if (c != '8' && c != '9' && c != 'a' && c != 'b') return false; break;
      // A pattern can't ask for a literal d, h or v, since those letters are taken as classes
      // above.
      default: if (c != pattern[i]) return false;
    }
  }
  return true;
}

bool is_uuid_v4(std::string_view text) { return has_shape(text, "hhhhhhhh-hhhh-4hhh-vhhh-hhhhhhhhhhhh"); }

// Tries the four allowed fraction lengths in turn, so two digits after the point match none. Only
// the shape counts: a month of 99 would pass.
bool is_timestamp(std::string_view text) {
  for (std::string_view fraction : {"", ".ddd", ".dddddd", ".ddddddddd"}) {
    if (has_shape(text, "dddd-dd-ddTdd:dd:dd" + std::string(fraction) + "+00:00")) return true;
  }
  return false;
}

NanoTime at(sys_days day, nanoseconds since_midnight) { return NanoTime(day) + since_midnight; }

// Each case adds its fraction to 09:04:07. 1us needs six digits, zeros in front included, while
// 123456700ns isn't a whole number of microseconds and so takes all nine, final zeros included.
TEST(Timestamps, theFractionIsTheShortestExactOneOf0369Digits) {
  const sys_days day = sys_days{year{2026} / 3 / 5};
  const nanoseconds clock_time = 9h + 4min + 7s;
  struct Case {
    nanoseconds sub;
    const char* text;
  };
  const Case cases[] = {
      {0ns, "2026-03-05T09:04:07+00:00"},
      {500ms, "2026-03-05T09:04:07.500+00:00"},
      {1ms, "2026-03-05T09:04:07.001+00:00"},
      {123456us, "2026-03-05T09:04:07.123456+00:00"},
      {1us, "2026-03-05T09:04:07.000001+00:00"},
      {123456700ns, "2026-03-05T09:04:07.123456700+00:00"},
      {1ns, "2026-03-05T09:04:07.000000001+00:00"},
      {999999999ns, "2026-03-05T09:04:07.999999999+00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_timestamp(at(day, clock_time + c.sub)), c.text);
}

TEST(Timestamps, calendarEdgesAreWrittenInUtc) {
  EXPECT_EQ(format_timestamp(NanoTime{}), "1970-01-01T00:00:00+00:00");
  // One nanosecond before the epoch is a negative count, so the seconds must round down; rounding
  // towards zero would land in 1970.
  EXPECT_EQ(format_timestamp(NanoTime{} - 1ns), "1969-12-31T23:59:59.999999999+00:00");
  EXPECT_EQ(format_timestamp(at(sys_days{year{2024} / 2 / 29}, 23h + 59min + 59s + 999ms)),
            "2024-02-29T23:59:59.999+00:00");
  EXPECT_EQ(format_timestamp(at(sys_days{year{2000} / 12 / 31}, 0ns)), "2000-12-31T00:00:00+00:00");
}

TEST(Timestamps, nowHasTheFormAndTextOrderFollowsTime) {
  const std::string first = now_timestamp();
  EXPECT_TRUE(is_timestamp(first)) << first;
  // A later instant never sorts before an earlier one, whatever the fraction lengths.
  EXPECT_LT(format_timestamp(at(sys_days{year{2026} / 3 / 5}, 7s)),
            format_timestamp(at(sys_days{year{2026} / 3 / 5}, 7s + 1ns)));
  // Both texts share "07.500", then '+' meets '0'. In ASCII '+' sorts before '.' and before the
  // digits, so the shorter fraction comes first.
  EXPECT_LT(format_timestamp(at(sys_days{year{2026} / 3 / 5}, 7s + 500ms)),
            format_timestamp(at(sys_days{year{2026} / 3 / 5}, 7s + 500ms + 1ns)));
  // The first 19 characters end at the seconds. Equality passes because both calls may fall within
  // one second.
  EXPECT_GE(now_timestamp().substr(0, 19), first.substr(0, 19));
}

TEST(Uuid, idsAreVersion4InLowerCaseAndDoNotRepeat) {
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) {
    const std::string id = new_uuid_v4();
    ASSERT_EQ(id.size(), 36u);
    ASSERT_TRUE(is_uuid_v4(id)) << id;
    seen.insert(id);
  }
  // The set drops duplicates, so a full count means no id came twice.
  EXPECT_EQ(seen.size(), 1000u);
}

Result<Json> prepare(const char* body, std::string_view id_key = "id",
                        std::optional<std::string_view> source = std::nullopt) {
  return prepare_record(Json::parse(body), id_key, source);
}

TEST(PrepareRecord, aBodyThatIsNotAnObjectIsRefused) {
  for (const char* body : {"[]", "[{\"id\":\"a\"}]", "\"text\"", "null", "3"}) {
    auto result = prepare(body);
    ASSERT_TRUE(!result.has_value()) << body;
    EXPECT_EQ(http_status(result.error().category), 400);
    EXPECT_EQ(error_body(result.error()).dump(), R"({"error":"A JSON object is required."})");
  }
}

// A number is replaced, not turned into text, and " padded " keeps its spaces. U+3000 is the
// ideographic space, so an id made of it alone counts as blank.
TEST(PrepareRecord, aNonBlankTextIdIsKeptAndAnyOtherGetsAFreshUuid) {
  struct Case {
    const char* body;
    bool kept;
  };
  const Case cases[] = {
      {R"({"id":"bank-1"})", true},       {R"({"id":" padded "})", true},
      {R"({"id":"   "})", false},         {R"({"id":"\u3000"})", false},
      {R"({"id":42})", false},            {R"({"id":null})", false},
      {R"({"id":{"x":1}})", false},       {R"({})", false},
  };
  for (const auto& c : cases) {
    auto result = prepare(c.body);
    ASSERT_TRUE(result.has_value()) << c.body;
    const Json& record = (*result);
    const std::string id = record.at("id").get<std::string>();
    if (c.kept) {
      EXPECT_EQ(id, Json::parse(c.body).at("id").get<std::string>()) << c.body;
    } else {
      EXPECT_TRUE(is_uuid_v4(id)) << c.body << " -> " << id;
    }
  }
}

TEST(PrepareRecord, timestampsSourceAndOtherKeysFollowTheirRules) {
  // The source argument wins over the "catalog" in the body, and the client's updatedAt is
  // overwritten.
  auto fresh = prepare(R"({"name":" Acme ","source":"catalog","updatedAt":"old"})", "id", "user");
  ASSERT_TRUE(fresh.has_value());
  const Json& record = (*fresh);
  EXPECT_TRUE(is_timestamp(record.at("createdAt").get<std::string>()));
  EXPECT_EQ(record.at("createdAt"), record.at("updatedAt"));  // one instant for both
  EXPECT_EQ(record.at("source"), "user");
  EXPECT_EQ(record.at("name"), " Acme ");
  // The three keys sent, plus the added id and createdAt.
  EXPECT_EQ(record.size(), 5u);

  // A createdAt of null counts as present and is kept; updatedAt is added.
  auto kept = prepare(R"({"templateId":"t1","createdAt":null,"source":"catalog","extra":[1,{"b":2}]})", "templateId");
  ASSERT_TRUE(kept.has_value());
  const Json& override_record = (*kept);
  EXPECT_EQ(override_record.at("templateId"), "t1");
  EXPECT_TRUE(override_record.at("createdAt").is_null());
  EXPECT_TRUE(is_timestamp(override_record.at("updatedAt").get<std::string>()));
  EXPECT_EQ(override_record.at("source"), "catalog");  // no source given: left as sent
  EXPECT_EQ(override_record.at("extra"), Json::parse(R"([1,{"b":2}])"));
  EXPECT_FALSE(override_record.contains("id"));

  // The number stays too: the type of createdAt isn't checked.
  auto numeric_created = prepare(R"({"createdAt":17})");
  EXPECT_EQ((*numeric_created).at("createdAt"), 17);
}

}  // namespace
}  // namespace vellumo::api
