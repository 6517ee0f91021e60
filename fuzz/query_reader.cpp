// The query reader: a request target's query string decoded as the query
// routes read it (the form decoding, then the list routes' paged query and
// the single-key routes' required text).
//
// Input: a raw request target ("/api/app/cheque-jobs?page=2&search=x").
//
// Invariants: decoded pairs are UTF-8 and encode back to a query that
// decodes to the same pairs; numbers read as plain decimal reads them; a
// query read or refused as each rule says.

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "fuzz_check.hpp"
#include "private_server/api/rules/list_query.hpp"
#include "private_server/api/rules/query_values.hpp"
#include "private_server/request_rules.hpp"

namespace {

using namespace vellumo;

std::string form_encoded(std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// A plain decimal read of at most ten digits after an optional '+'.
std::optional<std::uint32_t> plain_decimal(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value > UINT32_MAX) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

bool refusal_says(const api::Refusal& refusal, std::string_view what) {
  const std::string& message = refusal.error.message;
  return refusal.error.category == Errc::bad_input && message.rfind("Failed to read the query string: ", 0) == 0 &&
         message.find(what) != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view target(reinterpret_cast<const char*>(data), size);
  const api::QueryParams query = server::decode_query(target);

  std::string encoded = "/?";
  for (const auto& [key, value] : query.pairs()) {
    FUZZ_CHECK(server::utf8_lossy(key) == key && server::utf8_lossy(value) == value, "decoded pairs are UTF-8");
    encoded += form_encoded(key) + '=' + form_encoded(value) + '&';
  }
  // A pair is one non-empty piece between the '&'s of the query.
  const auto mark = target.find('?');
  const auto ampersands = mark == std::string_view::npos ? 0 : std::count(target.begin() + mark, target.end(), '&');
  FUZZ_CHECK(query.pairs().size() <= static_cast<std::size_t>(ampersands) + 1, "at most one pair per piece");
  FUZZ_CHECK(server::decode_query(encoded).pairs() == query.pairs(), "pairs encode back to the same pairs");

  for (const auto& [key, value] : query.pairs()) {
    FUZZ_CHECK(api::read_decimal_u32(value) == plain_decimal(value), "a number reads as a plain decimal read");
  }

  // The paged lists: page and pageSize and the route's own keys at most once.
  const auto list = api::read_list_query(query, {"search", "bankId", "createdDateFrom", "createdDateTo"});
  bool repeated = false;
  for (std::string_view key : {"page", "pageSize", "search", "bankId", "createdDateFrom", "createdDateTo"}) {
    repeated = repeated || query.count(key) > 1;
  }
  if (const auto* read = std::get_if<api::ListQuery>(&list)) {
    FUZZ_CHECK(!repeated, "a query with a repeated key of the route is refused");
    auto page = query.first("page");
    FUZZ_CHECK(read->page == (page ? plain_decimal(*page) : std::nullopt), "the page is the page parameter");
    FUZZ_CHECK(!page || read->page, "a page that is no number is refused");
    auto page_size = query.first("pageSize");
    FUZZ_CHECK(read->page_size == (page_size ? plain_decimal(*page_size) : std::nullopt),
               "the page size is the pageSize parameter");
    FUZZ_CHECK(!page_size || read->page_size, "a page size that is no number is refused");
    for (std::string_view key : {"search", "bankId"}) {
      const std::string trimmed = read->trimmed(key);
      FUZZ_CHECK(query.first(key) ? query.first(key)->find(trimmed) != std::string_view::npos : trimmed.empty(),
                 "a trimmed value is part of its parameter");
    }
  } else {
    const auto& refusal = std::get<api::Refusal>(list);
    FUZZ_CHECK(refusal_says(refusal, repeated ? "more than once" : "whole number"), "a refusal says why");
  }

  // The routes that need one text parameter.
  for (std::string_view key : {"bankId", "templateId", "key"}) {
    const auto text = api::read_required_text_param(query, key);
    const std::size_t given = query.count(key);
    if (const auto* value = std::get_if<std::string>(&text)) {
      FUZZ_CHECK(given == 1 && *value == *query.first(key), "a required parameter is its one value");
    } else {
      FUZZ_CHECK(refusal_says(std::get<api::Refusal>(text), given == 0 ? "is missing" : "more than once"),
                 "a missing or repeated parameter is refused");
    }
  }
  return 0;
}
