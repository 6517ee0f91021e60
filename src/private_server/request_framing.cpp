/*
 * Sets a request parser's limits in two stages, header then body, maps read errors to an answer or
 * to none, and searches Content-Encoding for a coding that alters the body.
 */
#include "private_server/request_framing.hpp"

#include <limits>
#include <string_view>

#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>

#include "private_server/request_rules.hpp"

namespace vellumo::server {
namespace {

namespace http = boost::beast::http;

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

void limit_header(RequestParser& parser) {
  parser.header_limit(HEADER_LIMIT);
  // Not boost::none: Beast 1.74 compares the length with the optional, and
  // every length compares greater than none (measured: each sized body
  // failed).
  parser.body_limit(std::numeric_limits<std::uint64_t>::max());
}

bool limit_body(RequestParser& parser, std::size_t limit) {
  if (auto length = parser.content_length(); length && *length > limit) return false;
  parser.body_limit(limit);
  return true;
}

std::optional<HeaderRefusal> header_refusal(const boost::system::error_code& ec) {
  // Beast's HTTP errors share one category, reached here through an arbitrary member; socket
  // errors belong to others and get no answer.
  if (ec.category() != http::make_error_code(http::error::bad_target).category()) return std::nullopt;
  // Both are in that category but mean the peer closed, so they must be taken out before the 400
  // below.
  if (ec == http::error::end_of_stream || ec == http::error::partial_message) return std::nullopt;
  if (ec == http::error::header_limit) return HeaderRefusal{431, "Request header fields too large."};
  return HeaderRefusal{400, "Malformed HTTP request: " + ec.message()};
}

bool has_content_coding(const Request& req) {
  // The field may be repeated, and each one may hold a list: "identity, gzip" passes its first
  // item, then returns true at "gzip".
  auto range = req.equal_range(http::field::content_encoding);
  for (auto field = range.first; field != range.second; ++field) {
    std::string_view value(field->value().data(), field->value().size());
    while (!value.empty()) {
      auto comma = value.find(',');
      std::string_view coding = trim(value.substr(0, comma));
      if (!coding.empty() && !boost::beast::iequals(boost::beast::string_view(coding.data(), coding.size()), "identity")) return true;
      // Without the npos case, comma + 1 would wrap to 0 and the loop would read the last item
      // forever.
      value = comma == std::string_view::npos ? std::string_view{} : value.substr(comma + 1);
    }
  }
  return false;
}

}  // namespace vellumo::server
