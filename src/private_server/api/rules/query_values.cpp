/*
 * Turns query parameters into typed values or a ready refusal that names the key at fault. The
 * readers return a variant, so a caller tells a refusal from an absent optional value.
 */
#include "private_server/api/rules/query_values.hpp"

namespace vellumo::api {

std::optional<std::uint32_t> read_decimal_u32(std::string_view text) {
  // Only one plus is dropped: "+5" reads as 5, while "+" and "++5" are refused.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > UINT32_MAX) return std::nullopt;  // checked per digit, so no 64-bit overflow either
  }
  return static_cast<std::uint32_t>(value);
}

Refusal query_refusal(std::string_view reason) {
  return Refusal{fail(Errc::bad_input, "Failed to read the query string: " + std::string(reason))};
}

std::optional<Refusal> refuse_repeated_keys(const QueryParams& query, std::initializer_list<std::string_view> keys) {
  for (auto key : keys) {
    if (query.count(key) > 1) return query_refusal(std::string(key) + " is given more than once.");
  }
  return std::nullopt;
}

std::variant<std::string, Refusal> read_required_text_param(const QueryParams& query, std::string_view key) {
  switch (query.count(key)) {
    case 0:
      return query_refusal(std::string(key) + " is missing.");
    case 1:
      // A count of one guarantees that first finds a value to dereference.
      return std::string(*query.first(key));
    default:
      return query_refusal(std::string(key) + " is given more than once.");
  }
}

std::variant<std::optional<std::uint32_t>, Refusal> read_u32_param(const QueryParams& query, std::string_view key) {
  // Looks at the first value without counting, so a route that forbids repeats calls
  // refuse_repeated_keys as well.
  auto text = query.first(key);
  // An empty optional here means absent; a present but empty value goes on and is refused.
  if (!text) return std::optional<std::uint32_t>{};
  auto value = read_decimal_u32(*text);
  if (!value) return query_refusal(std::string(key) + " must be a whole number from 0 to 4294967295.");
  return value;
}

}  // namespace vellumo::api
