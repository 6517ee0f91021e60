/*
 * Judges a request's Origin, Host, content type and body from their text alone, and decodes its
 * target. The functions share no mutable state and can be called in any order. UTF-8 handling
 * rests on one scanner whose signed result serves two callers: one rejects at the first bad
 * sequence, the other replaces it and carries on. Body reading runs its cheap linear checks before
 * handing the text to the parser.
 */
#include "private_server/request_rules.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include <boost/asio/ip/address.hpp>

#include "common/app_identity.hpp"
#include "common/percent_decode.hpp"
#include "private_server/app_state.hpp"

namespace vellumo::server {
namespace {

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool iequals(std::string_view a, std::string_view b) {
  // The sizes must be compared first: this form of std::equal reads as many characters from b as a
  // holds.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

bool ends_with_ci(std::string_view text, std::string_view suffix) {
  // The size test keeps the unsigned subtraction from wrapping when the text is shorter than the
  // suffix.
  return text.size() >= suffix.size() && iequals(text.substr(text.size() - suffix.size()), suffix);
}

std::string_view trim_ows(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool is_port(std::string_view s) {
  return !s.empty() && s.size() <= 5 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A DNS label as hosts name themselves on a LAN: letters, digits, '-' and
// '_' (NetBIOS-style names such as OFFICE_PC occur in offices).
bool is_label(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    // The cast matters because std::isalnum is undefined for negative values, which bytes above
    // 127 become where char is signed.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
  });
}

// Length of the well-formed UTF-8 sequence at `i`, or the negated length of
// its maximal ill-formed subpart (at least 1).
long utf8_sequence(std::string_view s, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  // The caller must pass i below s.size(), as the lead byte is read unchecked.
  unsigned char lead = byte(i);
  if (lead < 0x80) return 1;
  std::size_t need;
  // These bounds apply to the second byte only. Narrowing them shuts out overlong forms (after E0
  // and F0), surrogates (after ED) and values above U+10FFFF (after F4).
  unsigned char lo = 0x80, hi = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2;
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;
  } else {
    return -1;
  }
  for (std::size_t k = 1; k <= need; ++k) {
    // k counts the bytes that were still good. For E2 82 41 the third byte fails at k = 2, so the
    // result is -2 and 41 is scanned afresh as a lead byte.
    if (i + k >= s.size()) return -static_cast<long>(k);
    unsigned char c = byte(i + k);
    unsigned char min = k == 1 ? lo : 0x80, max = k == 1 ? hi : 0xBF;
    if (c < min || c > max) return -static_cast<long>(k);
  }
  return static_cast<long>(need + 1);
}

bool is_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    long n = utf8_sequence(s, i);
    if (n < 0) return false;
    i += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool is_allowed_origin(std::string_view origin) {
  for (char c : origin) {
    auto b = static_cast<unsigned char>(c);
    if (!((b >= 32 && b <= 126) || b == 9)) return false;
  }
  if (origin.empty()) return false;
  for (std::string_view own : SHELL_ORIGINS) {
    if (origin == own) return true;
  }
  return origin == "http://127.0.0.1:" + std::to_string(PRIVATE_HOST_PORT);
}

bool is_addressed_to_host(std::string_view host) {
  host = trim_ows(host);
  if (host.empty()) return true;
  if (host.front() == '[') {
    auto close = host.find(']');
    if (close == std::string_view::npos) return false;
    std::string_view rest = host.substr(close + 1);
    if (!rest.empty() && !(rest.front() == ':' && is_port(rest.substr(1)))) return false;
    boost::system::error_code ec;
    // Only success counts; the address is dropped. For "[::1]:80" close is 4, so the three
    // characters "::1" are parsed.
    boost::asio::ip::make_address_v6(std::string(host.substr(1, close - 1)), ec);
    return !ec;
  }
  std::string_view name = host;
  // An unbracketed "::1" splits at its last colon into the name ":" and port "1", and is then
  // refused as a label.
  if (auto colon = host.rfind(':'); colon != std::string_view::npos) {
    if (!is_port(host.substr(colon + 1))) return false;
    name = host.substr(0, colon);
  }
  if (name.empty()) return false;
  boost::system::error_code ec;
  boost::asio::ip::make_address_v4(std::string(name), ec);
  if (!ec) return true;
  if (iequals(name, "localhost")) return true;
  if (name.find('.') == std::string_view::npos) return is_label(name);
  if (!ends_with_ci(name, ".local")) return false;
  // Every label of a .local name must be a label: no empty ones ("a..local").
  std::string_view labels = name.substr(0, name.size() - 6);
  // For "a.b.local" this checks "a", then "b". A bare ".local" leaves one empty label and is
  // refused.
  while (true) {
    auto dot = labels.find('.');
    if (!is_label(labels.substr(0, dot))) return false;
    if (dot == std::string_view::npos) return true;
    labels.remove_prefix(dot + 1);
  }
}

bool is_json_content_type(std::string_view content_type) {
  std::string_view essence = trim_ows(content_type.substr(0, content_type.find(';')));
  constexpr std::string_view prefix = "application/";
  // The size test also refuses a bare "application/", so the subtype is never empty.
  if (essence.size() <= prefix.size() || !iequals(essence.substr(0, prefix.size()), prefix)) return false;
  std::string_view subtype = essence.substr(prefix.size());
  if (iequals(subtype, "json")) return true;
  return subtype.size() > 5 && ends_with_ci(subtype, "+json") &&
         subtype.find_first_of(" \t/") == std::string_view::npos;
}

bool json_nesting_exceeds(std::string_view text, std::size_t limit) {
  std::size_t depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (in_string) {
      if (c == '\\') {
        // Skips the escaped character, so the quote in \" does not end the string.
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      // A depth equal to the limit passes: with limit 2, "[[" is accepted and the third "["
      // returns true.
      if (++depth > limit) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

Result<api::Json> read_json_body(std::string_view body) {
  const auto refused = [](std::string why) {
    return fail(Errc::bad_input, "Failed to parse the request body as JSON: " + why);
  };
  if (json_nesting_exceeds(body, MAX_JSON_DEPTH)) {
    return refused("nesting deeper than " + std::to_string(MAX_JSON_DEPTH) + " levels.");
  }
  if (auto nul = body.find('\0'); nul != std::string_view::npos) {
    return refused("a NUL byte at offset " + std::to_string(nul) + ".");
  }
  try {
    return api::Json::parse(body);
  } catch (const api::Json::exception& e) {
    return refused(e.what());
  }
}

std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  // Enough for well-formed input. A replacement takes three bytes, so a lone bad byte makes the
  // output longer than the input.
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    long n = utf8_sequence(bytes, i);
    if (n > 0) {
      out.append(bytes.substr(i, static_cast<std::size_t>(n)));
      i += static_cast<std::size_t>(n);
    } else {
      out.append("\xEF\xBF\xBD");
      i += static_cast<std::size_t>(-n);
    }
  }
  return out;
}

std::string_view target_path(std::string_view target) { return target.substr(0, target.find('?')); }

api::QueryParams decode_query(std::string_view target) {
  api::QueryParams params;
  auto mark = target.find('?');
  if (mark == std::string_view::npos) return params;
  std::string_view query = target.substr(mark + 1);
  while (!query.empty()) {
    auto amp = query.find('&');
    std::string_view piece = query.substr(0, amp);
    // Without another '&' the query becomes empty, which ends the loop after this piece.
    query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    if (piece.empty()) continue;
    auto eq = piece.find('=');
    std::string_view key = piece.substr(0, eq);
    std::string_view value = eq == std::string_view::npos ? std::string_view{} : piece.substr(eq + 1);
    // Decoding comes after splitting, so "a=x%26y" stays one pair with an '&' in its value. The
    // UTF-8 repair comes last because escapes can themselves produce bad bytes.
    params.add(utf8_lossy(percent_decode(key, true)), utf8_lossy(percent_decode(value, true)));
  }
  return params;
}

std::optional<std::string> decode_path_segment(std::string_view segment) {
  std::string decoded = percent_decode(segment, false);
  // Refused rather than repaired, so that different malformed segments cannot collapse into the
  // same text.
  if (!is_utf8(decoded)) return std::nullopt;
  return decoded;
}

}  // namespace vellumo::server
