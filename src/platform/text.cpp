/*
 * Checks, repairs and trims UTF-8 by hand. One validator reports either a sequence's length or how
 * many bytes to step over, and both the lossy decoder and the strict check advance by it. Trimming
 * and word search decode without bounds checks, so their text must already be valid. They return
 * views into the caller's text, which must outlive them.
 */
#include "platform/text.hpp"

#include <cstdint>

namespace vellumo::platform {
namespace {

// Length of the valid sequence starting at `i`, or 0 plus the length of the
// maximal invalid subpart in `bad`.
std::size_t valid_sequence(std::string_view s, std::size_t i, std::size_t& bad) {
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  // Stands for bytes that cannot lead a sequence, such as a stray continuation byte, C0 or FF. As
  // it is never 0 on failure, the callers' loops always move forward.
  bad = 1;
  if (c < 0x80) return 1;
  std::size_t need = 0;
  // Only the second byte's range depends on the lead: the raised lower bounds after E0 and F0
  // refuse overlong forms, and the lowered upper bound after F4 refuses values above U+10FFFF.
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    need = 1;
  } else if (c >= 0xE0 && c <= 0xEF) {
    need = 2;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 3;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  for (std::size_t k = 1; k <= need; ++k) {
    if (i + k >= s.size()) { bad = k; return 0; }
    const unsigned char t = b(i + k);
    const unsigned char l = k == 1 ? lo : 0x80;
    const unsigned char h = k == 1 ? hi : 0xBF;
    // The offending byte is not counted, since it may start a sequence itself: in E2 41 only E2 is
    // bad, and 41 is then read as "A".
    if (t < l || t > h) { bad = k; return 0; }
  }
  return need + 1;
}

// Decodes one code point of valid UTF-8 at `i`; sets `len`.
std::uint32_t code_point_at(std::string_view s, std::size_t i, std::size_t& len) {
  // Going through unsigned char stops sign extension from filling the high bits. E3 80 80, for
  // example, gives 3 << 12 = U+3000.
  auto b = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(s[k])); };
  const std::uint32_t c = b(i);
  if (c < 0x80) { len = 1; return c; }
  if (c < 0xE0) { len = 2; return ((c & 0x1F) << 6) | (b(i + 1) & 0x3F); }
  if (c < 0xF0) { len = 3; return ((c & 0x0F) << 12) | ((b(i + 1) & 0x3F) << 6) | (b(i + 2) & 0x3F); }
  len = 4;
  return ((c & 0x07) << 18) | ((b(i + 1) & 0x3F) << 12) | ((b(i + 2) & 0x3F) << 6) | (b(i + 3) & 0x3F);
}

bool is_white_space(std::uint32_t cp) {
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F ||
         cp == 0x205F || cp == 0x3000;
}

// Start of the code point that ends just before `end`.
std::size_t previous_start(std::string_view s, std::size_t end) {
  // Needs end > 0, or the subtraction wraps; both callers' loop conditions ensure it.
  std::size_t i = end - 1;
  while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  return i;
}

}  // namespace

std::string decode_utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t bad = 0;
    const std::size_t n = valid_sequence(bytes, i, bad);
    if (n > 0) {
      out.append(bytes.substr(i, n));
      i += n;
    } else {
      out.append("\xEF\xBF\xBD");
      i += bad;
    }
  }
  return out;
}

std::optional<std::string> utf8_error(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t bad = 0;
    const std::size_t n = valid_sequence(bytes, i, bad);
    if (n == 0) {
      // Text cut off after E2 82 has bad = 2 and reaches the end, so it counts as incomplete. A
      // wrong byte inside a sequence leaves i + bad short of the end.
      if (i + bad >= bytes.size() && bad > 1) {
        return "incomplete utf-8 byte sequence from index " + std::to_string(i);
      }
      return "invalid utf-8 sequence of " + std::to_string(bad) + " bytes from index " + std::to_string(i);
    }
    i += n;
  }
  return std::nullopt;
}

std::string_view trim_unicode(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t len = 0;
    if (!is_white_space(code_point_at(text, begin, len))) break;
    begin += len;
  }
  std::size_t end = text.size();
  // Stopping at begin makes all-blank text yield an empty view.
  while (end > begin) {
    const std::size_t start = previous_start(text, end);
    std::size_t len = 0;
    if (!is_white_space(code_point_at(text, start, len))) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

std::string_view last_word(std::string_view text) {
  // Without this trim, a trailing blank would end the backward search at once and give an empty
  // word.
  const std::string_view t = trim_unicode(text);
  std::size_t end = t.size();
  std::size_t start = end;
  while (start > 0) {
    const std::size_t prev = previous_start(t, start);
    std::size_t len = 0;
    if (is_white_space(code_point_at(t, prev, len))) break;
    start = prev;
  }
  return t.substr(start, end - start);
}

}  // namespace vellumo::platform
