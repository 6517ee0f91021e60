#pragma once

// Our own multipart/form-data reader for the upload route. The whole body
// (at most 10 MiB, bounded by the HTTP layer) is in memory, so parts are
// views into it and nothing is copied while parsing. The reader is strict
// where browsers are regular (CRLF line ends, the closing delimiter) and
// refuses anything else: a half-sent upload must never be stored as a
// shorter image.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vellumo::api {

struct MultipartPart {
  // The `name` of its `Content-Disposition: form-data`; none when the part
  // has no such header, another disposition type, or no name parameter.
  std::optional<std::string> name;
  // The part's Content-Type as sent (trimmed, parameters included), when it
  // reads as "type/subtype"; none when absent or unparsable.
  std::optional<std::string> content_type;
  std::string_view content;  // a view into the body
};

// The boundary of a "multipart/form-data" content type (any letter case,
// the boundary parameter as token or quoted string, 1 to 70 characters of
// RFC 2046's set). None for any other type or a missing or bad boundary.
std::optional<std::string> multipart_boundary(std::string_view content_type);

// Every part in body order, or none when the body is malformed: no opening
// delimiter, a part without its blank line after the headers, a header line
// without a colon, a part that runs to the end without a delimiter, or a
// missing closing delimiter. Preamble and epilogue are ignored.
std::optional<std::vector<MultipartPart>> parse_multipart(std::string_view body, std::string_view boundary);

// The parameters after the first ";" of a header value such as a content
// type ("text/plain; charset=utf-8"): lower-cased names with their values
// (quoted strings unquoted). None when the list is malformed.
std::optional<std::vector<std::pair<std::string, std::string>>> header_parameters(std::string_view value);

}  // namespace vellumo::api
