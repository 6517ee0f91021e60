#pragma once

// Text helpers for what child processes and the system hand us: UTF-8 with
// replacement or strict, and trimming by Unicode White_Space.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vellumo::platform {

// Each invalid sequence becomes U+FFFD, one per maximal invalid subpart (the
// WHATWG rule), so the same bytes always decode to the same text.
std::string decode_utf8_lossy(std::string_view bytes);

// Where strict decoding fails: nullopt when `bytes` is valid UTF-8, else a
// description such as "invalid utf-8 sequence of 1 bytes from index 3".
std::optional<std::string> utf8_error(std::string_view bytes);

// Removes Unicode White_Space (not only ASCII blanks: U+00A0, U+3000, ...)
// at both ends. `text` must be valid UTF-8.
std::string_view trim_unicode(std::string_view text);

// Splits at runs of Unicode White_Space; the last word, or empty.
std::string_view last_word(std::string_view text);

}  // namespace vellumo::platform
