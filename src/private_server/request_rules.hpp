#pragma once

// Pure rules the HTTP pipeline applies to a request before any route body
// runs: which origins get CORS answers, which Host headers are ours, which
// content types are JSON, how deep a JSON text nests, and how the query
// string and a path segment are decoded. No I/O; tested by tables.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "private_server/api/rules/route_types.hpp"

namespace vellumo::server {

// The largest request body any reader accepts (JSON and multipart alike).
inline constexpr std::size_t MAX_BODY_BYTES = 10'485'760;
// JSON nested deeper than this is refused before parsing: nlohmann's dump()
// recurses and was measured to crash at a depth of 100,000.
inline constexpr std::size_t MAX_JSON_DEPTH = 128;

// The CORS rule: the shell's own origins and the host's loopback origin,
// compared byte for byte; any byte outside visible ASCII (and tab) refuses.
bool is_allowed_origin(std::string_view origin);

// The DNS-rebinding rule: true when the Host header value names this host
// the way a workstation can address it (an IP literal, a bracketed IPv6
// literal, localhost, a single-label name or a *.local name, each with an
// optional port). A page served from a dotted DNS name that an attacker
// points at 127.0.0.1 sends that name here and is refused.
bool is_addressed_to_host(std::string_view host_header);

// application/json or application/*+json, parameters allowed, any case.
bool is_json_content_type(std::string_view content_type);

// True when the text's arrays and objects nest deeper than `limit`. Brackets
// inside strings do not count. Linear, no recursion.
bool json_nesting_exceeds(std::string_view text, std::size_t limit);

// A JSON request body read into a value, or a bad_input error "Failed to
// parse the request body as JSON: <why>": nested deeper than MAX_JSON_DEPTH,
// holding a NUL byte, or not JSON. A NUL byte is refused by itself because
// the parser takes one for the end of the input and would read
// "{}\0anything" as {}; JSON allows none anywhere.
Result<api::Json> read_json_body(std::string_view body);

// Replaces every ill-formed UTF-8 sequence by U+FFFD (one per maximal
// ill-formed subpart, as WHATWG decoders do).
std::string utf8_lossy(std::string_view bytes);

// The query string of a raw target ("" when it has none) decoded as a form:
// split on '&' (empty pieces skipped), first '=' splits key from value, '+'
// is a space, %XX decoded (an invalid escape stays as written), then
// invalid UTF-8 replaced. Every pair is kept, repeats included.
api::QueryParams decode_query(std::string_view target);

// Percent-decodes one path segment. None when the result is not UTF-8.
std::optional<std::string> decode_path_segment(std::string_view segment);

// The path of a raw target: everything before the first '?'.
std::string_view target_path(std::string_view target);

}  // namespace vellumo::server
