#pragma once

// Dates travel as text: list filters send "YYYY-MM-DD", cheque records hold
// "DD/MM/YYYY". Both are brought to "YYYY-MM-DD" so that plain byte order is
// date order. Only the shape is checked, never the digits or the calendar:
// records the page wrote long ago must keep filtering as they always did.

#include <optional>
#include <string>
#include <string_view>

#include "private_server/api/rules/route_types.hpp"

namespace vellumo::api {

// Trimmed of White_Space, then: 10 bytes with "-" at 4 and 7 → unchanged;
// three "/"-pieces of 2, 2 and 4 bytes → "C-B-A"; anything else → no date.
std::optional<std::string> normalize_date(std::string_view text);

// Whether a date (already normalised; none when the text was no date) lies
// within the inclusive bounds, compared as bytes. With neither bound, true
// even without a date.
bool date_within(std::optional<std::string_view> date, const std::optional<std::string>& lower,
                 const std::optional<std::string>& upper);

// With neither bound, true without looking at the record. Otherwise the
// record's text field must normalise to a date within the inclusive bounds
// (already "YYYY-MM-DD"), compared as bytes.
bool date_in_range(const Json& record, std::string_view field, const std::optional<std::string>& lower,
                   const std::optional<std::string>& upper);

}  // namespace vellumo::api
