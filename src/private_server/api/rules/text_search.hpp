#pragma once

// Searching records as users type: case-insensitive through the full Unicode
// lower-case mapping (ICU, root locale), so "ΟΔΟΣ" finds "οδος" (final sigma)
// and "İstanbul" lowers to "i̇stanbul" (i + U+0307). Lower-casing is not case
// folding: "ß" stays "ß", so "straße" does not contain "SS".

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

// Whether the query occurs (contains_ignore_case) in one of those texts.
bool matches_general_cheque_search(const Json& record, std::string_view query);

}  // namespace vellumo::api
