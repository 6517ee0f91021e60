/*
 * Brings date texts to one sortable shape and tests them against inclusive bounds; date_in_range
 * joins the two steps for a record's field.
 */
#include "private_server/api/rules/dates.hpp"

#include "private_server/api/rules/text_rules.hpp"

namespace vellumo::api {

std::optional<std::string> normalize_date(std::string_view text) {
  const std::string_view trimmed = trim_white_space(text);
  if (trimmed.size() == 10 && trimmed[4] == '-' && trimmed[7] == '-') return std::string(trimmed);

  const auto first = trimmed.find('/');
  if (first == std::string_view::npos) return std::nullopt;
  const auto second = trimmed.find('/', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  // A third slash needs its own test: in "01/02/3/45" the last piece, "3/45", is four bytes long
  // and would pass as a year.
  if (trimmed.find('/', second + 1) != std::string_view::npos) return std::nullopt;

  const auto day = trimmed.substr(0, first);
  const auto month = trimmed.substr(first + 1, second - first - 1);
  const auto year = trimmed.substr(second + 1);
  if (day.size() != 2 || month.size() != 2 || year.size() != 4) return std::nullopt;
  std::string date;
  date.reserve(10);
  // "05/03/2024" becomes "2024-03-05".
  date.append(year).append("-").append(month).append("-").append(day);
  return date;
}

bool date_within(std::optional<std::string_view> date, const std::optional<std::string>& lower,
                 const std::optional<std::string>& upper) {
  if (!lower && !upper) return true;
  // One bound is enough to exclude a record whose text gave no date.
  if (!date) return false;
  // string_view compares through char_traits<char>, which orders bytes as unsigned.
  if (lower && *date < std::string_view(*lower)) return false;
  if (upper && *date > std::string_view(*upper)) return false;
  return true;
}

bool date_in_range(const Json& record, std::string_view field, const std::optional<std::string>& lower,
                   const std::optional<std::string>& upper) {
  if (!lower && !upper) return true;
  // The view passed on points into the temporary normalised text, which lives until the call
  // returns.
  return date_within(normalize_date(text_field(record, field)), lower, upper);
}

}  // namespace vellumo::api
