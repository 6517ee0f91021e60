// The list outline read from a stored text must be exactly the outline of
// the parsed record, for every text nlohmann accepts, and none for every
// text it refuses: the paged lists answer from outlines and promise the
// answers of fully parsed records.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "private_server/database/record_outline.hpp"

namespace vellumo::db {
namespace {

// One shape, built on the first call and shared by both tests, so a text is outlined and compared
// under the same names. Its string views point at literals, which last as long as the program, so
// the static never outlives them. "status" stands both in the first list and in the last, which
// lets the tables give it as text, as a number and as null.
const OutlineShape& shape() {
  static const OutlineShape s{{"payee", "createdAt", "status"},
                              {{"bank", {"id", "name"}}, {"template", {"name"}}},
                              std::pair<std::string_view, std::vector<std::string_view>>{"paymentDetails",
                                                                                          {"docNo", "description"}},
                              {"number", "status"}};
  return s;
}

TEST(RecordOutline, the_outline_of_a_stored_text_is_the_outline_of_the_parsed_record) {
  // The texts probe where a direct reading could drift from the parsed record. With a repeated key
  // nlohmann keeps the last value: after "bank":{"name":"a"} and "bank":{"id":"b"} only the id is
  // left, so merging the two would fail here. The numbers sit on both sides of the bound:
  // 999999999999999 is the largest kept, 1000000000000000 the first one past it.
  const std::vector<std::string> texts = {
      R"({"payee":"Acme","createdAt":"2026-03-05T09:04:07+00:00","memo":"not kept","status":5})",
      R"({"bank":{"id":"b1","name":"One","logoUrl":"x","nested":{"name":"deep"}},"template":"not an object"})",
      R"({"paymentDetails":[{"docNo":"D1","refNo":"R"},7,["x"],{"description":"rent","docNo":null}]})",
      R"({"paymentDetails":{"docNo":"not a list"},"payee":["a"],"bank":[{"name":"in an array"}]})",
      R"({"payee":"first","payee":"second","bank":{"name":"a"},"bank":{"id":"b"},"status":"x","status":null})",
      R"({"paymentDetails":[{"docNo":"a","docNo":"b"}],"paymentDetails":[{"description":"later"}]})",
      R"({"payee":"Tab\t \"quoted\" back\\slash \/ \b\f\n\r","status":"\u00e9\ud83d\ude00"})",
      "{\"payee\":\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 \xD9\x85\xD8\xAD\xD9\x85\xD8\xAF\"}",
      R"( { "payee" : "spaced" , "n" : [ 1 , -0.5 , 2e3 , 1E-2 , true , false , null ] } )",
      R"({"n":123456789012345678901234567890,"x":-0,"payee":"after numbers"})",
      // Whole numbers kept from 0 to 15 nines; no other number.
      R"({"number":200002,"status":7,"payee":"numbered"})",
      R"({"number":0})",
      R"({"number":999999999999999})",
      R"({"number":1000000000000000})",
      R"({"number":18446744073709551615})",
      R"({"number":18446744073709551616})",
      R"({"number":-0})",
      R"({"number":-5})",
      R"({"number":5.0})",
      R"({"number":5e0})",
      R"({"number":"200002"})",
      R"({"number":12,"number":"twelve","status":"x","status":3})",
      R"({"bank":{"number":4},"paymentDetails":[{"number":5}],"number":[6]})",
      R"(["not","an","object",{"payee":"x"}])",
      R"("just text")",
      "42",
      "null",
      "\xEF\xBB\xBF{\"payee\":\"after a byte-order mark\"}",
      R"({"a":{"b":{"c":{"d":[[[[{"payee":"deep, not top"}]]]]}}},"payee":"top"})",
  };
  for (const auto& text : texts) {
    const Json parsed = Json::parse(text);
    auto outline = outline_record(text, shape());
    ASSERT_TRUE(outline.has_value()) << text;
    // No expected outline is written out. The one taken from the parsed record is the answer, so a
    // new text needs no second table.
    EXPECT_EQ(*outline, outline_of(parsed, shape())) << text;
  }
}

TEST(RecordOutline, a_text_that_nlohmann_refuses_has_no_outline) {
  // Rows with broken bytes are ordinary literals, because a raw literal would keep \xC0 as four
  // plain characters. 1e400 is well formed but too large for a double.
  const std::vector<std::string> texts = {
      "",
      "{",
      R"({"payee":"x",})",
      R"({"payee":"x"} trailing)",
      R"({"payee":"x"}{})",
      R"({"n":01})",
      R"({"n":1.})",
      R"({"n":-})",
      R"({"n":1e400})",
      R"({"n":tru})",
      R"({'payee':"x"})",
      R"({"payee":"bad \x escape"})",
      R"({"payee":"lone \ud800 surrogate"})",
      "{\"payee\":\"control \x01 char\"}",
      "{\"payee\":\"overlong \xC0\xAF\"}",
      "{\"payee\":\"surrogate \xED\xA0\x80\"}",
      "{\"payee\":\"cut \xE2\x82\"}",
      "{\"payee\":\"above U+10FFFF \xF4\x90\x80\x80\"}",
      "{\"payee\":\"unterminated",
      R"([1,2,])",
  };
  for (const auto& text : texts) {
    // Checks the table itself first: a text that nlohmann accepts would prove nothing here.
    EXPECT_FALSE(Json::accept(text)) << "the table holds only refused texts: " << text;
    EXPECT_FALSE(outline_record(text, shape()).has_value()) << text;
  }
}

}  // namespace
}  // namespace vellumo::db
