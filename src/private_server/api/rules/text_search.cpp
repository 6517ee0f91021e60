/*
 * Matches a typed query against a general cheque, first as lowered text and then as a figure.
 * matches_general_cheque_search lowers the query once and tries it in each collected text; only
 * when none holds it does figure_query decide whether the query may also be looked for in the
 * cheque number and the amount without commas. Both sides go through the same lowering, and both
 * amounts lose their commas, so the comparisons themselves are plain substring searches.
 */
#include "private_server/api/rules/text_search.hpp"

#include <array>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "private_server/api/rules/text_rules.hpp"
#include "private_server/database/record_outline.hpp"

namespace vellumo::api {

namespace {

// Invalid UTF-8 becomes U+FFFD; texts from parsed JSON are always valid.
icu::UnicodeString lowered(std::string_view text) {
  auto value = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  // The root locale keeps the result the same on every machine; under a Turkish locale "I" would
  // lower to a dotless i and miss "i".
  value.toLower(icu::Locale::getRoot());
  return value;
}

bool contains_lowered(std::string_view text, const icu::UnicodeString& lowered_query) {
  // ICU's indexOf answers -1 for an empty needle, so the empty query needs its own answer.
  if (lowered_query.isEmpty()) return true;
  return lowered(text).indexOf(lowered_query) >= 0;
}

const Json* object_member(const Json& record, std::string_view key) {
  if (!record.is_object()) return nullptr;
  auto found = record.find(key);
  return found == record.end() ? nullptr : &*found;
}

}  // namespace

std::string lower_case(std::string_view text) {
  std::string out;
  lowered(text).toUTF8String(out);
  return out;
}

bool contains_ignore_case(std::string_view text, std::string_view query) {
  return contains_lowered(text, lowered(query));
}

std::vector<std::string_view> general_cheque_search_texts(const Json& record) {
  std::vector<std::string_view> texts;
  static constexpr std::array<std::string_view, 6> own_fields = {"payee",  "payeeName", "memo",
                                                                 "amount", "status",    "voucherNo"};
  for (auto field : own_fields) texts.push_back(text_view(record, field));
  for (auto holder : {"bank", "template"}) {
    const Json* inner = object_member(record, holder);
    // A missing or non-object holder reads as the empty text, which an empty
    // query would match; callers only search with a non-empty query.
    texts.push_back(inner ? text_view(*inner, "name") : std::string_view());
  }
  if (const Json* details = object_member(record, "paymentDetails"); details && details->is_array()) {
    for (const Json& detail : *details) {
      for (auto field : {"docNo", "refNo", "description"}) texts.push_back(text_view(detail, field));
    }
  }
  return texts;
}

// "2,234.10" gives ungrouped "2234.10" with digits_only false; "2234" gives "2234" with
// digits_only true. A comma is dropped but still clears digits_only, so "1,234" is looked for in
// amounts and not in cheque numbers.
std::optional<FigureQuery> figure_query(std::string_view query) {
  FigureQuery figure;
  bool has_digit = false;
  bool other = false;
  for (char c : query) {
    if (c >= '0' && c <= '9') {
      has_digit = true;
      figure.ungrouped += c;
    } else if (c == '.') {
      other = true;
      figure.ungrouped += c;
    } else if (c == ',') {
      other = true;
    } else {
      return std::nullopt;
    }
  }
  // Without this, "," would leave an empty ungrouped text, which is found in every amount.
  if (!has_digit) return std::nullopt;
  figure.digits_only = !other;
  return figure;
}

bool matches_cheque_figures(std::string_view number, std::string_view ungrouped_amount, const FigureQuery& query) {
  if (query.digits_only && number.find(query.ungrouped) != std::string_view::npos) return true;
  return ungrouped_amount.find(query.ungrouped) != std::string_view::npos;
}

ChequeFigures general_cheque_figures(const Json& record) {
  ChequeFigures figures;
  // A parsed record holds a number from 0 up as unsigned; one built in code
  // may hold it signed.
  if (const Json* number = object_member(record, "chequeNumber"); number && number->is_number_integer()) {
    // The sign is settled before the value is read as unsigned: a signed -1 read that way would
    // wrap to a huge number. Negative, fractional or too large numbers leave figures.number empty.
    const bool whole = number->is_number_unsigned() ? number->get<std::uint64_t>() <= db::MAX_OUTLINE_NUMBER
                                                    : number->get<std::int64_t>() >= 0 &&
                                                          number->get<std::int64_t>() <= std::int64_t{db::MAX_OUTLINE_NUMBER};
    if (whole) figures.number = std::to_string(number->get<std::uint64_t>());
  }
  for (char c : text_view(record, "amount")) {
    if (c != ',') figures.amount += c;
  }
  return figures;
}

bool matches_general_cheque_search(const Json& record, std::string_view query) {
  const icu::UnicodeString needle = lowered(query);
  for (auto text : general_cheque_search_texts(record)) {
    if (contains_lowered(text, needle)) return true;
  }
  // The texts hold the amount as written, so "2,234.10" misses a stored "2234.10" above and is
  // found only here.
  const auto figure = figure_query(query);
  if (!figure) return false;
  const ChequeFigures figures = general_cheque_figures(record);
  return matches_cheque_figures(figures.number, figures.amount, *figure);
}

}  // namespace vellumo::api
