#pragma once

// Searching records as users type: case-insensitive through the full Unicode
// lower-case mapping (ICU, root locale), so "ΟΔΟΣ" finds "οδος" (final sigma)
// and "İstanbul" lowers to "i̇stanbul" (i + U+0307). Lower-casing is not case
// folding: "ß" stays "ß", so "straße" does not contain "SS".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "private_server/api/rules/route_types.hpp"

namespace vellumo::api {

// Whether the lowered text contains the lowered query; an empty query is in
// every text.
bool contains_ignore_case(std::string_view text, std::string_view query);

// The text through the same mapping, as UTF-8 (invalid UTF-8 reads as
// U+FFFD first). For lists that lower each stored text once and search it
// many times: contains_ignore_case(text, query) is exactly
// lower_case(text).find(lower_case(query)) != npos, since both sides are
// valid UTF-8 and a match of valid UTF-8 (as of valid UTF-16) can only start
// and end on whole characters.
std::string lower_case(std::string_view text);

// The texts a general cheque's search looks in, in this order: payee,
// payeeName, memo, amount, status, voucherNo, bank.name, template.name, then
// each payment detail's docNo, refNo and description. A value that is not a
// text (an amount held as a number) reads as the empty text. The views point
// into `record`.
std::vector<std::string_view> general_cheque_search_texts(const Json& record);

// A query typed as a figure: only digits, commas and full stops, at least
// one digit. Its text without commas is looked for in the amount without
// commas, so that "2234.10" and "2,234.10" are one search; a query of digits
// alone is also looked for in the cheque's number. None for any other query.
struct FigureQuery {
  std::string ungrouped;
  bool digits_only = false;
};
std::optional<FigureQuery> figure_query(std::string_view query);

// What a figure query is looked for in besides the texts above: the
// cheque's number in digits (empty unless it is a whole number from 0 to
// db::MAX_OUTLINE_NUMBER, as the page stores it) and its amount text without
// commas (empty unless the amount is a text).
struct ChequeFigures {
  std::string number;
  std::string amount;
};
ChequeFigures general_cheque_figures(const Json& record);

// Whether a figure query finds the number or the ungrouped amount.
bool matches_cheque_figures(std::string_view number, std::string_view ungrouped_amount, const FigureQuery& query);

// Whether the query occurs (contains_ignore_case) in one of those texts, or,
// for a figure query, in the cheque's number or its ungrouped amount.
bool matches_general_cheque_search(const Json& record, std::string_view query);

}  // namespace vellumo::api
