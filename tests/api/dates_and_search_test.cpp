/*
 * Checks date normalising and text search as plain functions, without a host or a store. A text is
 * lowered once and then searched as bytes, and the cases hold that route against
 * contains_ignore_case, which must give the same answer. For many texts at once, BigramMask can
 * rule a query out and PackedTexts searches a range of them; both work with the query wrapped in a
 * TextFinder. Fixed cases and seeded random ones compare these two with a plain loop over the
 * separate texts.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "private_server/api/rules/bigram_mask.hpp"
#include "private_server/api/rules/dates.hpp"
#include "private_server/api/rules/packed_texts.hpp"
#include "private_server/api/rules/text_finder.hpp"
#include "private_server/api/rules/text_search.hpp"

namespace vellumo::api {
namespace {

// Surrounding white space goes first, the no-break and ideographic spaces included. Then the
// lengths and separators decide: four-two-two with dashes is kept, two/two/four with slashes is
// turned round. Digits are not checked, so "ab/cd/efgh" gives "efgh-cd-ab" and month 13 passes.
TEST(Dates, normalisingChecksTheShapeOnly) {
  struct Case {
    const char* text;
    std::optional<std::string> date;
  };
  const Case cases[] = {
      {"2026-03-05", "2026-03-05"},
      {"05/03/2026", "2026-03-05"},
      {"  05/03/2026\u00A0\t", "2026-03-05"},
      {"\u30002026-03-05 ", "2026-03-05"},
      {"2026-13-45", "2026-13-45"},
      {"ab/cd/efgh", "efgh-cd-ab"},
      {"abcd-ef-gh", "abcd-ef-gh"},
      {"5/3/2026", std::nullopt},
      {"2026/03/05", std::nullopt},
      {"05/03/2026/", std::nullopt},
      {"05/03", std::nullopt},
      {"05-03-2026", std::nullopt},
      {"2026-03-5", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(normalize_date(c.text), c.date) << c.text;
}

// The record's date is normalised before it is compared, which puts the year first and makes byte
// order the order of time. "01/03/2026" becomes "2026-03-01", equal to the lower bound and
// therefore inside. A text that is no date fails as soon as one bound is set.
TEST(Dates, rangesAreInclusiveByteOrderAndNoBoundsAcceptsAnything) {
  const std::optional<std::string> none;
  const std::optional<std::string> march_1 = "2026-03-01";
  const std::optional<std::string> march_31 = "2026-03-31";
  const auto record = [](const char* date) { return Json{{"chequeDate", date}}; };

  EXPECT_TRUE(date_in_range(record("01/03/2026"), "chequeDate", march_1, none));
  EXPECT_FALSE(date_in_range(record("28/02/2026"), "chequeDate", march_1, none));
  EXPECT_TRUE(date_in_range(record("31/03/2026"), "chequeDate", march_1, march_31));
  EXPECT_FALSE(date_in_range(record("01/04/2026"), "chequeDate", none, march_31));
  EXPECT_TRUE(date_in_range(record("2026-03-15"), "chequeDate", none, march_31));
  EXPECT_FALSE(date_in_range(record("garbage"), "chequeDate", march_1, none));

  // With no bounds the record is not judged at all, so even an array passes. One bound is enough
  // to shut out a record whose date is missing or is a number.
  EXPECT_TRUE(date_in_range(Json::object(), "chequeDate", none, none));
  EXPECT_TRUE(date_in_range(Json::array(), "chequeDate", none, none));
  EXPECT_FALSE(date_in_range(Json::object(), "chequeDate", march_1, none));
  EXPECT_FALSE(date_in_range(Json{{"chequeDate", 20260301}}, "chequeDate", none, march_31));
}

TEST(Search, lowerCasingUsesTheFullUnicodeMapping) {
  struct Case {
    const char* text;
    const char* query;
    bool found;
  };
  const Case cases[] = {
      {"Acme Trading", "ACME", true},
      {"Acme Trading", "trad", true},
      {"Acme Trading", "", true},
      {"", "", true},
      {"Acme", "acme trading", false},
      // İ (U+0130) lowers to i + U+0307, so the dotted query finds it and a
      // bare "ist" does not (a combining dot sits between i and s).
      {"\u0130stanbul", "i\u0307st", true},
      {"\u0130STANBUL", "\u0130st", true},
      {"\u0130stanbul", "ist", false},
      // Final sigma: ΟΔΟΣ lowers to οδος with ς at the word's end.
      {"\u039F\u0394\u039F\u03A3", "\u03BF\u03B4\u03BF\u03C2", true},
      {"\u039F\u0394\u039F\u03A3", "\u039F\u0394\u039F\u03A3", true},
      {"\u039F\u0394\u039F\u03A3", "\u03BF\u03B4\u03BF\u03C3", false},
      // Lower-casing is not case folding: ß stays ß and SS becomes ss.
      {"Stra\u00DFe", "SS", false},
      {"STRASSE", "\u00DF", false},
      {"STRASSE", "strasse", true},
      {"Stra\u00DFe", "STRA\u00DF", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(contains_ignore_case(c.text, c.query), c.found) << c.text << " / " << c.query;
    // Lists lower a stored text once and search it as bytes: the same answer.
    EXPECT_EQ(lower_case(c.text).find(lower_case(c.query)) != std::string::npos, c.found) << c.text << " / " << c.query;
  }
}

TEST(Search, searchingLoweredBytesAgreesWithTheUnicodeSearchOnAwkwardTexts) {
  // Characters outside the BMP (surrogate pairs in ICU's UTF-16), a query
  // that is the tail of one character's bytes, invalid UTF-8 on either side
  // (read as U+FFFD), and the one character whose lower case grows.
  const std::string texts[] = {"\U0001F600 Rent \U00010400", "\xC3\xA9t\xC3\xA9", "ab\xFF" "cd", "\u0130\u0130", std::string("A\0B", 3)};
  // The two-byte "\0b" is given its length because a plain literal would end at the zero. "\xA9"
  // is the second byte of é: a raw byte search would find it in "été", but lowering first turns
  // the stray byte into U+FFFD, so both searches say no.
  const std::string queries[] = {"\U0001F600", "\U00010428", "\xA9", "\xC3", "\xFF", "\xEF\xBF\xBD", "i\u0307i", std::string("\0b", 2),
                                 "rent", "\xA9t"};
  for (const auto& text : texts) {
    for (const auto& query : queries) {
      EXPECT_EQ(lower_case(text).find(lower_case(query)) != std::string::npos, contains_ignore_case(text, query))
          << text << " / " << query;
    }
  }
}

TEST(Search, generalChequeSearchLooksAtItsTextsOnlyInTheirPlaces) {
  const Json cheque = Json::parse(R"({
    "payee": "Acme Trading", "payeeName": "Beta Supplies", "memo": "Rent March",
    "amount": "1,250.00", "status": "printed", "voucherNo": "PV-0042",
    "chequeNumber": 778899, "chequeDate": "05/03/2026", "id": "gc-uniqueid",
    "bank": {"name": "Emirates Bank"}, "template": {"name": "Classic Layout"},
    "paymentDetails": [{"docNo": "INV-1", "refNo": "R-1", "description": "First"},
                       {"docNo": "INV-2", "refNo": "R-2", "description": "Plumbing works"}]
  })");
  // The last two queries reach the amount with its commas taken out of both sides: "12,50.0"
  // becomes "1250.0", which lies in "1250.00".
  for (const char* query : {"ACME", "beta", "march", "1,250", "PRINTED", "pv-0042", "emirates", "classic", "inv-2",
                            "r-2", "plumbing", "778899", "1250.00", "12,50.0"}) {
    EXPECT_TRUE(matches_general_cheque_search(cheque, query)) << query;
  }
  for (const char* query : {"05/03", "0503", "uniqueid", "nothing", "7788990"}) {
    EXPECT_FALSE(matches_general_cheque_search(cheque, query)) << query;
  }

  // Each value here has the wrong type for its place: a number where a text belongs, a bank that
  // is no object, details that are no array, a cheque number held as text. Such values are passed
  // over, not converted.
  const Json numeric = Json::parse(R"({"amount": 1250, "bank": "Emirates Bank", "paymentDetails": {"docNo": "X-9"},
                                      "template": {"name": 7}, "chequeNumber": "4455"})");
  for (const char* query : {"1250", "emirates", "x-9", "7", "4455"}) {
    EXPECT_FALSE(matches_general_cheque_search(numeric, query)) << query;
  }
  // A number built in code (signed) is found as a parsed one is.
  EXPECT_TRUE(matches_general_cheque_search(Json{{"chequeNumber", 31}}, "31"));
  // The minus sign is not skipped: a negative cheque number is not found by its digits.
  EXPECT_FALSE(matches_general_cheque_search(Json{{"chequeNumber", -31}}, "31"));
  EXPECT_FALSE(matches_general_cheque_search(Json::array({"Acme"}), "acme"));
}

// The model: the query looked for in each text of the range on its own.
bool found_in_some(const std::vector<std::string>& texts, std::size_t first, std::size_t last,
                   const std::string& query) {
  // The range excludes last, so first == last finds nothing, not even the empty query, which any
  // text in a range would match.
  for (std::size_t i = first; i < last; ++i) {
    if (texts[i].find(query) != std::string::npos) return true;
  }
  return false;
}

// The mask holds the pairs of neighbouring bytes of the texts added to it. In the first case
// "invoice 123" supplies the pairs of "invoice " but no text has the pair " 9", so "invoice 9" is
// ruled out. Only a false is conclusive; a true still calls for the search itself.
TEST(Search, theTextsPairsTellWhenAQueryCannotBeInThem) {
  struct Case {
    std::vector<std::string> texts;
    std::string query;
    bool may;
  };
  const Case cases[] = {
      {{"supplier 12", "monthly services", "invoice 123"}, "invoice 9", false},
      {{"supplier 12", "invoice 9"}, "invoice 9", true},
      {{"invoice", " 9"}, "invoice 9", false},  // the pair "e " lies across two texts
      {{"abc"}, "x", true},                     // one byte has no pair: always searched
      {{"abc"}, "", true},
      {{"οδος"}, "δο", true},
  };
  for (const Case& c : cases) {
    BigramMask pairs;
    for (const auto& text : c.texts) pairs.add(text);
    EXPECT_EQ(TextFinder(c.query).may_be_in(pairs), c.may) << c.query;
  }
}

TEST(Search, aSearchOverPackedTextsFindsWhatEachTextHoldsAndNoMatchAcrossTwo) {
  struct Case {
    std::vector<std::string> texts;
    std::size_t first, last;
    std::string query;
  };
  const Case cases[] = {
      {{"supplier 12", "invoice 9"}, 0, 2, "invoice 9", },
      {{"invoice", " 9"}, 0, 2, "invoice 9"},                // only across two texts
      {{"abcab", "cab"}, 0, 2, "cab"},                       // an early match across, a later one inside
      {{"xxinvo", "ice 9", "invoice 9"}, 0, 2, "invoice 9"}, // the one inside is out of range
      {{"invoice 9", "x"}, 1, 2, "invoice 9"},
      {{"", "", "a"}, 0, 3, "a"},
      {{"", "", ""}, 0, 3, "a"},
      {{"aaa", "aa"}, 0, 2, "aaaa"},
      {{"é", "tude"}, 0, 2, "étude"},
      {{"x"}, 0, 0, "x"},
  };
  for (const Case& c : cases) {
    PackedTexts packed;
    for (const auto& text : c.texts) packed.add(text);
    EXPECT_EQ(packed.any_contains(c.first, c.last, TextFinder(c.query)), found_in_some(c.texts, c.first, c.last, c.query))
        << c.query;
  }

  std::mt19937 random(7);  // fixed: a failure replays
  const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  for (int round = 0; round < 20000; ++round) {
    std::vector<std::string> texts(pick(6));
    PackedTexts packed;
    for (auto& text : texts) {
      // Three letters and very short texts make matches, near misses and matches across a border
      // frequent. Zero letters is a valid draw, so empty texts occur too.
      for (std::size_t n = pick(6); n > 0; --n) text += "ab "[pick(3)];
      packed.add(text);
    }
    std::string query;
    for (std::size_t n = 1 + pick(3); n > 0; --n) query += "ab "[pick(3)];
    // The added ones let first equal the number of texts and last reach it, so empty ranges are
    // drawn, and they keep pick from dividing by zero when there are no texts.
    const std::size_t first = pick(texts.size() + 1), last = first + pick(texts.size() - first + 1);
    const TextFinder finder(query);
    const bool found = found_in_some(texts, first, last, query);
    ASSERT_EQ(packed.any_contains(first, last, finder), found)
        << query << " in " << testing::PrintToString(texts) << " [" << first << ", " << last << ")";
    BigramMask pairs;
    for (std::size_t i = first; i < last; ++i) pairs.add(texts[i]);
    // Checked one way only: the mask may let a query through in vain, but ruling out one that is
    // there would lose a result.
    if (found) {
      ASSERT_TRUE(finder.may_be_in(pairs)) << query << " in " << testing::PrintToString(texts);
    }
  }
}

}  // namespace
}  // namespace vellumo::api
