#pragma once

// The length of one well-formed UTF-8 sequence of 2 to 4 bytes at `p`
// (RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF), or 0
// when the bytes from `p` to `end` do not begin with one. The store's
// readers of record texts walk them byte by byte and call it at each byte
// above 0x7F.

#include <cstddef>

namespace vellumo::db {

inline std::size_t utf8_sequence_length(const char* p, const char* end) {
  const auto in = [](unsigned char c, unsigned char low, unsigned char high) { return c >= low && c <= high; };
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  const std::ptrdiff_t left = end - p;
  if (left < 1) return 0;
  const unsigned char c = u[0];
  std::ptrdiff_t length = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (in(c, 0xC2, 0xDF)) {
    length = 2;
  } else if (in(c, 0xE0, 0xEF)) {
    length = 3;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (in(c, 0xF0, 0xF4)) {
    length = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (left < length || !in(u[1], low, high)) return 0;
  for (std::ptrdiff_t i = 2; i < length; ++i) {
    if (!in(u[i], 0x80, 0xBF)) return 0;
  }
  return static_cast<std::size_t>(length);
}

}  // namespace vellumo::db
