/*
 * Checks the text helpers that work on request fields: which characters count as white space, when
 * a text is blank, and what comes back for a field that is missing or is not text. The first test
 * runs trimming and the blank check over one table of UTF-8 samples. The other two read fields
 * from parsed JSON bodies, one expecting a refusal for an unusable field and the other an empty
 * text.
 */
#include <gtest/gtest.h>

#include <string>

#include "private_server/api/rules/text_rules.hpp"

namespace vellumo::api {
namespace {

struct TrimCase {
  const char* label;
  std::string text;
  std::string trimmed;
};

TEST(TextRules, trimmingRemovesExactlyUnicodeWhiteSpaceAtBothEnds) {
  const TrimCase cases[] = {
      {"ascii spaces and controls", " \t\n\v\f\rword\r\n ", "word"},
      {"next line U+0085", "\u0085word\u0085", "word"},
      {"no-break space U+00A0", "\u00A0word\u00A0", "word"},
      {"ogham space U+1680", "\u1680word", "word"},
      {"en quad to hair space", "\u2000\u2005\u200Aword", "word"},
      {"line and paragraph separators", "word\u2028\u2029", "word"},
      {"narrow no-break, math, ideographic", "\u202F\u205F\u3000word\u3000", "word"},
      {"inner spaces stay", "  two  words  ", "two  words"},
      {"zero width space is not white space", "\u200Bword", "\u200Bword"},
      {"byte order mark is not white space", "word\uFEFF", "word\uFEFF"},
      {"invalid UTF-8 is an ordinary byte", " \xFF ", "\xFF"},
      {"a lone continuation byte stops the trim", "\x80 ", "\x80"},
      {"only white space", " \u3000\t", ""},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(trim_white_space(c.text), c.trimmed) << c.label;
    EXPECT_EQ(is_blank(c.text), c.trimmed.empty()) << c.label;
  }
}

TEST(TextRules, aRequiredFieldIsANonBlankTextReturnedUntrimmed) {
  const Json body = Json::parse(R"({"name":"  Acme  ","blank":" \u3000 ","zwsp":"\u200B","num":5,
                                   "nul":null,"arr":["x"],"obj":{"a":"b"},"flag":true})");
  auto padded = require_field(body, "name");
  ASSERT_TRUE(padded.has_value());
  EXPECT_EQ(*padded, "  Acme  ");
  EXPECT_TRUE(require_field(body, "zwsp").has_value());

  for (const char* key : {"blank", "num", "nul", "arr", "obj", "flag", "missing"}) {
    auto refused = require_field(body, key);
    ASSERT_TRUE(!refused.has_value()) << key;
    EXPECT_EQ(http_status(refused.error().category), 400) << key;
    const std::string expected = R"({"error":")" + std::string(key) + R"( is required."})";
    EXPECT_EQ(error_body(refused.error()).dump(), expected) << key;
  }
  // An array holding the text "name" has no member called name, so it is refused just like a
  // missing field.
  for (const Json& not_object : {Json::array({"name"}), Json("name"), Json()}) {
    auto refused = require_field(not_object, "name");
    ASSERT_TRUE(!refused.has_value());
    EXPECT_EQ(error_body(refused.error()).dump(), R"({"error":"name is required."})");
  }
}

TEST(TextRules, aTextFieldReadsOnlyTextsAndIsEmptyOtherwise) {
  const Json body = Json::parse(R"({"a":" x ","n":1,"z":null})");
  EXPECT_EQ(text_field(body, "a"), " x ");
  EXPECT_EQ(text_field(body, "n"), "");
  EXPECT_EQ(text_field(body, "z"), "");
  EXPECT_EQ(text_field(body, "missing"), "");
  EXPECT_EQ(text_field(Json::array({"a"}), "a"), "");
  EXPECT_FALSE(body.contains("missing"));  // reading never inserts
}

}  // namespace
}  // namespace vellumo::api
