/*
 * Turns route results into JSON bytes and status codes, and looks up request headers and query
 * parameters. Lookups scan the pairs in the order they were added and return views into them, so a
 * view must not be used after its container is destroyed or added to. Header names ignore ASCII
 * case, while query keys must match exactly.
 */
#include "private_server/api/rules/route_types.hpp"

#include <algorithm>

namespace vellumo::api {

namespace {

// Header names are ASCII tokens; a byte outside ASCII only ever equals itself.
char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool names_equal(std::string_view a, std::string_view b) {
  // The size test guards std::equal, which reads as many characters from `b` as `a` has.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

}  // namespace

// With the default handler dump() would throw on invalid UTF-8.
std::string encode_answer(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::uint16_t http_status(Errc category) {
  switch (category) {
    case Errc::bad_input:
      return 400;
    case Errc::refused:
      return 403;
    case Errc::not_found:
      return 404;
    case Errc::conflict:
      return 409;
    case Errc::too_large:
      return 413;
    case Errc::unsupported:
      return 415;
    case Errc::too_many:
      return 429;
    case Errc::disk_full:
      return 507;
    case Errc::unavailable:
      return 503;
    // Named instead of left to a default, so that a compiler can warn about a category without a
    // case.
    case Errc::failed:
    case Errc::store:
      break;
  }
  return 500;
}

Json error_body(const Error& error) {
  Json body = Json::object();
  body.emplace("error", error.message);
  if (!error.code.empty()) body.emplace("code", error.code);
  return body;
}

Json success_reply() {
  Json body = Json::object();
  body.emplace("success", true);
  return body;
}

std::optional<std::string_view> Headers::first(std::string_view name) const {
  for (const auto& [key, value] : entries_) {
    if (names_equal(key, name)) return std::string_view(value);
  }
  return std::nullopt;
}

std::size_t QueryParams::count(std::string_view key) const {
  // For a=1&a=2 this gives 2 while first() gives "1", which lets a caller notice a repeated key.
  return static_cast<std::size_t>(
      std::count_if(pairs_.begin(), pairs_.end(), [&](const auto& pair) { return pair.first == key; }));
}

std::optional<std::string_view> QueryParams::first(std::string_view key) const {
  for (const auto& [k, value] : pairs_) {
    if (k == key) return std::string_view(value);
  }
  return std::nullopt;
}

}  // namespace vellumo::api
