/*
 * Decides whether a request body's field holds a usable text, decoding UTF-8 by hand to trim white
 * space from both ends. Trimming walks forward with decode_at and back with decode_before, and
 * stops at the first character that is not white space or does not decode. require_field judges
 * the trimmed view but returns the text untrimmed, while text_field copies what text_view finds in
 * place.
 */
#include "private_server/api/rules/text_rules.hpp"

#include <cstdint>
#include <optional>

namespace vellumo::api {

namespace {

struct Decoded {
  char32_t code_point;
  std::size_t length;
};

// One UTF-8 sequence starting at `at`, or none when the bytes there are not a
// well-formed shortest-form sequence.
std::optional<Decoded> decode_at(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(at);
  if (lead < 0x80) return Decoded{lead, 1};
  std::size_t length = 0;
  char32_t value = 0;
  // The least code point that needs this many bytes; a smaller value is an overlong form. C0 A0
  // works out to 0x20, below 0x80, so it is refused and not trimmed as a space.
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    return std::nullopt;
  }
  if (at + length > text.size()) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const std::uint8_t next = byte(at + i);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    // Each continuation byte adds six low bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    value = (value << 6) | (next & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  return Decoded{value, length};
}

// The start of the UTF-8 sequence that ends just before `end`, when the bytes
// there form one.
std::optional<Decoded> decode_before(std::string_view text, std::size_t end) {
  for (std::size_t length = 1; length <= 4 && length <= end; ++length) {
    const std::size_t start = end - length;
    const auto lead = static_cast<std::uint8_t>(text[start]);
    if ((lead & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    auto decoded = decode_at(text, start);
    // The sequence must end exactly at `end`. In 41 80 the lead 41 decodes with length 1, not 2,
    // so the stray 80 counts as no character and stops the trimming.
    if (decoded && decoded->length == length) return decoded;
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

std::string_view trim_white_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    auto decoded = decode_at(text, begin);
    if (!decoded || !is_white_space(decoded->code_point)) break;
    begin += decoded->length;
  }
  std::size_t end = text.size();
  // A text of white space alone was used up by the first loop, so this one does not run and the
  // view is empty.
  while (end > begin) {
    auto decoded = decode_before(text, end);
    if (!decoded || !is_white_space(decoded->code_point)) break;
    end -= decoded->length;
  }
  return text.substr(begin, end - begin);
}

bool is_blank(std::string_view text) { return trim_white_space(text).empty(); }

Result<std::string> require_field(const Json& body, std::string_view key) {
  if (body.is_object()) {
    auto found = body.find(key);
    if (found != body.end() && found->is_string()) {
      const auto& text = found->get_ref<const std::string&>();
      if (!is_blank(text)) return text;
    }
  }
  return fail(Errc::bad_input, std::string(key) + " is required.");
}

std::string text_field(const Json& body, std::string_view key) { return std::string(text_view(body, key)); }

// The view points into the string inside `body`, so it holds only while `body` lives and that
// value is unchanged.
std::string_view text_view(const Json& body, std::string_view key) {
  if (!body.is_object()) return {};
  auto found = body.find(key);
  if (found == body.end() || !found->is_string()) return {};
  return found->get_ref<const std::string&>();
}

}  // namespace vellumo::api
