#pragma once

// A list's view of a stored record: only the texts its filters and its
// ordering read, taken from the stored JSON text without building the whole
// value. A cheque job's bank and template snapshots and its cheques make up
// most of its text and none of it is filtered on, and parsing every row
// whole was the largest cost of a list of 100,000 records.
//
// The outline is a JSON object of the same shape as the record, reduced to
// the named text values (and the named whole numbers), so the shared record rules (search, dates,
// ordering) read it as they read the record: a key that is missing or holds
// anything but a text is absent, and reads as the empty text either way.
// The text is read by nlohmann's own parser (the SAX form of the parse that
// list_resources runs), so a text is accepted or refused exactly as there.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/result.hpp"

namespace vellumo::db {

using Json = nlohmann::json;

struct OutlineShape {
  // Text values directly under the record.
  std::vector<std::string_view> texts;
  // Objects under the record (a bank, a template) and the texts kept in them.
  std::vector<std::pair<std::string_view, std::vector<std::string_view>>> objects;
  // One array of objects under the record (payment details) and the texts
  // kept in each element; elements that are not objects are left out.
  std::optional<std::pair<std::string_view, std::vector<std::string_view>>> list;
  // Whole numbers directly under the record (a cheque's number), kept when
  // they are from 0 to MAX_OUTLINE_NUMBER; any other value of such a key is
  // absent, unless the key is also one of `texts` and holds a text.
  std::vector<std::string_view> whole_numbers = {};
};

// Larger numbers are no record number and are left out, so that the fast
// reader, which reads at most 15 digits, and nlohmann agree on every text.
inline constexpr std::uint64_t MAX_OUTLINE_NUMBER = 999'999'999'999'999;

// None when the text is not JSON (the caller then reports the store's own
// parse failure for it). A record that is not an object outlines as {}.
std::optional<Json> outline_record(std::string_view text, const OutlineShape& shape);

// The outline of a stored text: outline_record, or when that is unsure the
// store's own parse, whose message a text that is no JSON fails with (the
// message a full list of the records would give).
Result<Json> outline_stored(const std::string& text, const OutlineShape& shape);

// The same outline taken from a parsed record; outline_record must always
// agree with it (tests hold the two together).
Json outline_of(const Json& record, const OutlineShape& shape);

}  // namespace vellumo::db
