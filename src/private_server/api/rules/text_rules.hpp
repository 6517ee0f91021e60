#pragma once

// When a text field of a request body counts as given. Bodies are free JSON
// values; a field is "given" only when it holds a JSON text that is not blank
// (blank: nothing left after trimming Unicode White_Space at both ends). A
// text that passes is handed on exactly as sent, untrimmed.

#include <string>
#include <string_view>

#include "private_server/api/rules/route_types.hpp"

namespace vellumo::api {

// Unicode White_Space: U+0009-000D, 0020, 0085, 00A0, 1680, 2000-200A, 2028,
// 2029, 202F, 205F, 3000. Not U+200B or U+FEFF, which are not white space.
bool is_white_space(char32_t code_point);

// The text without leading and trailing White_Space (a view into `text`).
// Bytes that are not valid UTF-8 count as ordinary characters.
std::string_view trim_white_space(std::string_view text);

bool is_blank(std::string_view text);

// The key's text as sent, or 400 "{key} is required." when the body is not an
// object, the key is absent, holds anything but a text, or holds a blank text.
Result<std::string> require_field(const Json& body, std::string_view key);

// The key's text, or the empty text when the body is not an object or the key
// is absent or not a text.
std::string text_field(const Json& body, std::string_view key);
// The same text in place (a view into `body`).
std::string_view text_view(const Json& body, std::string_view key);

}  // namespace vellumo::api
