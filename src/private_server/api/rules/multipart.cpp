/*
 * Reads a multipart/form-data body in two stages: multipart_boundary takes the boundary out of the
 * request's content type, and parse_multipart then walks the body from delimiter to delimiter with
 * it. Each part's header block goes through read_part_headers, whose two values form_data_name and
 * declared_type turn into the part's name and type. All three header values share
 * header_parameters as their one parameter parser. A broken body structure or header line refuses
 * the whole body, while a header value that cannot be used merely leaves that part without a name
 * or type. The parts' contents point into the caller's body, which must outlive them.
 */
#include "private_server/api/rules/multipart.hpp"

#include <algorithm>
#include <functional>

namespace vellumo::api {

namespace {

constexpr std::string_view CRLF = "\r\n";
constexpr std::size_t MAX_BOUNDARY = 70;

// Changes A to Z alone, whatever the process locale; bytes above 127 pass through unchanged.
char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

std::string_view trim_ows(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// RFC 7230 tchar.
bool is_tchar(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// The empty test is needed because all_of answers true for an empty range.
bool is_token(std::string_view s) { return !s.empty() && std::all_of(s.begin(), s.end(), is_tchar); }

// RFC 2046 bchars: the characters a boundary may hold; a space never last.
bool is_boundary(std::string_view b) {
  if (b.empty() || b.size() > MAX_BOUNDARY || b.back() == ' ') return false;
  return std::all_of(b.begin(), b.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("'()+_,-./:=? ").find(c) != std::string_view::npos;
  });
}

// A quoted string starting at text[0] == '"'; answers the unquoted value and
// how many bytes it took, or none when it does not close.
std::optional<std::pair<std::string, std::size_t>> read_quoted(std::string_view text) {
  // Scanning starts after the opening quote. For the six bytes "a\"b" the value is a"b and the
  // count is 6, both quotes and the backslash included, so the caller can drop exactly that much.
  std::string value;
  for (std::size_t i = 1; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') return std::make_pair(std::move(value), i + 1);
    if (c == '\\') {
      // A backslash as the last byte has nothing to escape, so the string cannot close.
      if (++i == text.size()) return std::nullopt;
      c = text[i];
    }
    // Tested after the escape is resolved, so a line break is refused even behind a backslash.
    if (c == '\r' || c == '\n') return std::nullopt;
    value.push_back(c);
  }
  return std::nullopt;
}

struct PartHeaders {
  std::optional<std::string_view> disposition;
  std::optional<std::string_view> content_type;
};

// Header lines of one part, separated by CRLF. Only the first of each of the
// two headers we read counts; others are skipped.
std::optional<PartHeaders> read_part_headers(std::string_view block) {
  PartHeaders headers;
  while (!block.empty()) {
    auto end = block.find(CRLF);
    std::string_view line = block.substr(0, end);
    // The last line has no CRLF after it; emptying the block then ends the loop.
    block = end == std::string_view::npos ? std::string_view{} : block.substr(end + CRLF.size());
    auto colon = line.find(':');
    // A name must be a token right up to its colon, so "Name : x" and a folded line that begins
    // with a space both refuse the block.
    if (colon == std::string_view::npos || !is_token(line.substr(0, colon))) return std::nullopt;
    std::string_view name = line.substr(0, colon);
    std::string_view value = trim_ows(line.substr(colon + 1));
    if (iequals(name, "content-disposition")) {
      if (!headers.disposition) headers.disposition = value;
    } else if (iequals(name, "content-type")) {
      if (!headers.content_type) headers.content_type = value;
    }
  }
  return headers;
}

std::optional<std::string> form_data_name(std::string_view disposition) {
  std::string_view kind = trim_ows(disposition.substr(0, disposition.find(';')));
  if (!iequals(kind, "form-data")) return std::nullopt;
  auto params = header_parameters(disposition);
  if (!params) return std::nullopt;
  // header_parameters has lower-cased the keys, so a plain comparison finds "Name" too. The first
  // name wins, and an empty quoted one still counts as a name.
  for (auto& [key, value] : *params) {
    if (key == "name") return std::move(value);
  }
  return std::nullopt;
}

std::optional<std::string> declared_type(std::string_view value) {
  std::string_view essence = trim_ows(value.substr(0, value.find(';')));
  auto slash = essence.find('/');
  if (slash == std::string_view::npos || !is_token(essence.substr(0, slash)) || !is_token(essence.substr(slash + 1))) {
    return std::nullopt;
  }
  // Called only as a check: a malformed parameter list makes the whole type unusable, even when
  // type and subtype read well.
  if (!header_parameters(value)) return std::nullopt;
  return std::string(value);
}

}  // namespace

std::optional<std::vector<std::pair<std::string, std::string>>> header_parameters(std::string_view value) {
  std::vector<std::pair<std::string, std::string>> params;
  auto semi = value.find(';');
  // A value without a semicolon has an empty list, which is a success and differs from none.
  if (semi == std::string_view::npos) return params;
  std::string_view rest = value.substr(semi + 1);
  // Each turn reads one key=value and leaves rest at the following semicolon or at the end. For
  // "form-data; name=a; X=\"b;c\"" the turns give name with a, then x with b;c, since a quoted
  // semicolon does not separate.
  for (;;) {
    rest = trim_ows(rest);
    if (rest.empty()) return params;
    if (rest.front() == ';') {  // an empty parameter ("a;;b") is tolerated
      rest.remove_prefix(1);
      continue;
    }
    auto eq = rest.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    std::string_view key = trim_ows(rest.substr(0, eq));
    if (!is_token(key)) return std::nullopt;
    rest = trim_ows(rest.substr(eq + 1));
    std::string text;
    if (!rest.empty() && rest.front() == '"') {
      auto quoted = read_quoted(rest);
      if (!quoted) return std::nullopt;
      text = std::move(quoted->first);
      rest.remove_prefix(quoted->second);
    } else {
      auto end = rest.find(';');
      std::string_view token = trim_ows(rest.substr(0, end));
      if (!is_token(token)) return std::nullopt;
      text = std::string(token);
      // The semicolon stays in rest, so the check after the value works alike for tokens and
      // quoted strings.
      rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
    }
    params.emplace_back(lower(key), std::move(text));
    rest = trim_ows(rest);
    if (rest.empty()) return params;
    // Only a quoted value can leave something else here, as in a="b"c, which is malformed.
    if (rest.front() != ';') return std::nullopt;
    rest.remove_prefix(1);
  }
}

std::optional<std::string> multipart_boundary(std::string_view content_type) {
  std::string_view essence = trim_ows(content_type.substr(0, content_type.find(';')));
  if (!iequals(essence, "multipart/form-data")) return std::nullopt;
  auto params = header_parameters(content_type);
  if (!params) return std::nullopt;
  for (auto& [key, value] : *params) {
    if (key == "boundary") {
      // The first boundary parameter decides; a bad one is not passed over in favour of a later
      // one.
      if (!is_boundary(value)) return std::nullopt;
      return std::move(value);
    }
  }
  return std::nullopt;
}

std::optional<std::vector<MultipartPart>> parse_multipart(std::string_view body, std::string_view boundary) {
  if (!is_boundary(boundary)) return std::nullopt;
  // The searcher keeps iterators into this string and dash_boundary is a view of it, so it must
  // stay unchanged until parsing ends.
  const std::string delimiter = "\r\n--" + std::string(boundary);
  const std::string_view dash_boundary = std::string_view(delimiter).substr(CRLF.size());
  // Horspool: the content of a 10 MiB image is searched once for the
  // delimiter, without the quadratic worst case of a naive search.
  const std::boyer_moore_horspool_searcher searcher(delimiter.begin(), delimiter.end());
  // Answers an offset from the start of the body, not from `from`, which must not exceed the
  // body's size.
  auto find_delimiter = [&](std::size_t from) -> std::size_t {
    auto it = std::search(body.begin() + static_cast<std::ptrdiff_t>(from), body.end(), searcher);
    return it == body.end() ? std::string_view::npos : static_cast<std::size_t>(it - body.begin());
  };

  std::size_t pos;
  // A delimiter at the very start has no CRLF before it, so it is compared without one; after a
  // preamble the full delimiter is searched for.
  if (body.substr(0, dash_boundary.size()) == dash_boundary) {
    pos = dash_boundary.size();
  } else {
    auto at = find_delimiter(0);
    if (at == std::string_view::npos) return std::nullopt;
    pos = at + delimiter.size();
  }

  // With boundary X, the body "--X\r\n\r\nhi\r\n--X--" starts at pos 3. The line end moves pos to
  // 5, the blank line puts content_start at 7, the next delimiter is found at 9, so the content is
  // the two bytes "hi". Then pos becomes 9 + 5 = 14, where "--" ends the loop.
  std::vector<MultipartPart> parts;
  for (;;) {
    // Just after a delimiter: "--" closes, else transport padding and CRLF.
    if (body.substr(pos, 2) == "--") return parts;
    while (pos < body.size() && (body[pos] == ' ' || body[pos] == '\t')) ++pos;
    if (body.substr(pos, CRLF.size()) != CRLF) return std::nullopt;
    pos += CRLF.size();

    std::size_t content_start;
    std::string_view header_block;
    // A part without headers has its blank line at once. The search below would miss it and could
    // stop at a blank line inside the content.
    if (body.substr(pos, CRLF.size()) == CRLF) {
      content_start = pos + CRLF.size();
    } else {
      auto end = body.find("\r\n\r\n", pos);
      if (end == std::string_view::npos) return std::nullopt;
      header_block = body.substr(pos, end - pos);
      content_start = end + 4;
    }
    auto headers = read_part_headers(header_block);
    if (!headers) return std::nullopt;

    // The search begins after the blank line, whose CRLF therefore cannot also open the delimiter:
    // an empty part still needs a CRLF of its own before the dashes.
    auto next = find_delimiter(content_start);
    if (next == std::string_view::npos) return std::nullopt;
    MultipartPart part;
    if (headers->disposition) part.name = form_data_name(*headers->disposition);
    if (headers->content_type) part.content_type = declared_type(*headers->content_type);
    // The CRLF before the dashes belongs to the delimiter and is left out of the content.
    part.content = body.substr(content_start, next - content_start);
    parts.push_back(std::move(part));
    pos = next + delimiter.size();
  }
}

}  // namespace vellumo::api
