#include "private_server/api/rules/stored_record_text.hpp"

#include <array>
#include <charconv>
#include <cstddef>
#include <system_error>

#include "private_server/api/rules/asset_urls.hpp"
#include "private_server/database/store_steps.hpp"
#include "private_server/database/utf8_sequence.hpp"

namespace vellumo::api {

namespace {

// Walks a text and accepts it only in the form nlohmann's dump() writes for
// the value nlohmann's parser reads from it; meanwhile copies it to `out`,
// image URLs rewritten as rewrite_asset_urls does. That form is:
//  - no white space outside texts;
//  - object keys in strictly ascending byte order (the parsed object's
//    std::map order; a key seen twice would keep only its last value);
//  - texts of UTF-8 as it is (well formed: the parser refuses the rest),
//    with exactly the escapes the writer makes: \" \\ \b \f \n \r \t, and
//    \u00xx in lower-case hex for the other control characters;
//  - whole numbers without a leading zero and never "-0" (the parser reads
//    it as 0), within 64-bit integers (larger ones it reads as doubles);
//  - other numbers as the writer's own shortest form of the double they
//    read as ("1.5", not "1.50" or "15e-1").
// Anything else, including what is merely unusual (deeper nesting than the
// host accepts in a body), is left to the parse: refusing costs only time.
class Splicer {
 public:
  Splicer(std::string_view text, std::string_view host, std::string& out)
      : p_(text.data()), end_(text.data() + text.size()), copied_(p_), host_(host), out_(out) {}

  bool run() {
    const std::size_t kept = out_.size();
    if (!value(0) || p_ != end_) {
      out_.resize(kept);
      return false;
    }
    out_.append(copied_, end_);
    return true;
  }

 private:
  // Twice the nesting a request body may have.
  static constexpr int MAX_DEPTH = 256;
  // The largest whole numbers the parser holds as 64-bit integers; beyond
  // them it reads a double.
  static constexpr std::string_view MAX_UNSIGNED = "18446744073709551615";
  static constexpr std::string_view MAX_NEGATIVE = "9223372036854775808";

  // Digits without a leading zero, at most `most` as numbers.
  static bool at_most(std::string_view digits, std::string_view most) {
    return digits.size() < most.size() || (digits.size() == most.size() && digits <= most);
  }

  static bool digit(char c) { return c >= '0' && c <= '9'; }

  bool literal(std::string_view word) {
    if (end_ - p_ < static_cast<std::ptrdiff_t>(word.size()) || std::string_view(p_, word.size()) != word) return false;
    p_ += word.size();
    return true;
  }

  bool number() {
    const char* start = p_;
    const bool negative = *p_ == '-';
    if (negative) ++p_;
    const char* digits = p_;
    if (p_ < end_ && *p_ == '0') {
      ++p_;
    } else if (p_ < end_ && *p_ >= '1' && *p_ <= '9') {
      while (p_ < end_ && digit(*p_)) ++p_;
    } else {
      return false;
    }
    const char* whole_end = p_;
    if (p_ < end_ && *p_ == '.') {
      ++p_;
      if (p_ >= end_ || !digit(*p_)) return false;
      while (p_ < end_ && digit(*p_)) ++p_;
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
      ++p_;
      if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ >= end_ || !digit(*p_)) return false;
      while (p_ < end_ && digit(*p_)) ++p_;
    }
    if (p_ == whole_end) {
      const std::string_view whole(digits, static_cast<std::size_t>(whole_end - digits));
      if (negative) return whole != "0" && at_most(whole, MAX_NEGATIVE);
      return at_most(whole, MAX_UNSIGNED);
    }
    // The parser reads it with strtod, correctly rounded as from_chars is;
    // out of range (which the parser turns into null) is left to it.
    double value = 0;
    const auto read = std::from_chars(start, p_, value);
    if (read.ec != std::errc() || read.ptr != p_) return false;
    // The writer's own conversion (serializer::dump_float for a finite double).
    std::array<char, 64> written{};
    const char* written_end = nlohmann::detail::to_chars(written.data(), written.data() + written.size(), value);
    return std::string_view(written.data(), static_cast<std::size_t>(written_end - written.data())) ==
           std::string_view(start, static_cast<std::size_t>(p_ - start));
  }

  // One well-formed UTF-8 sequence at p_ (utf8_sequence.hpp).
  bool utf8_sequence() {
    const std::size_t length = db::utf8_sequence_length(p_, end_);
    p_ += length;
    return length != 0;
  }

  static bool lower_hex(char c) { return digit(c) || (c >= 'a' && c <= 'f'); }

  // \u00xx as the writer makes it: a control character without a short escape.
  bool control_escape() {
    if (end_ - p_ < 5 || p_[1] != '0' || p_[2] != '0' || (p_[3] != '0' && p_[3] != '1') || !lower_hex(p_[4])) {
      return false;
    }
    const int code = (p_[3] - '0') * 16 + (digit(p_[4]) ? p_[4] - '0' : p_[4] - 'a' + 10);
    if (code == 0x08 || code == 0x09 || code == 0x0A || code == 0x0C || code == 0x0D) return false;
    p_ += 5;
    return true;
  }

  // p_ at the opening quote; leaves p_ past the closing one and `content`
  // the text between them as written. `escaped`: it holds an escape.
  bool string(std::string_view& content, bool& escaped) {
    ++p_;
    const char* begin = p_;
    escaped = false;
    while (p_ < end_) {
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        content = std::string_view(begin, static_cast<std::size_t>(p_ - begin));
        ++p_;
        return true;
      }
      if (c == '\\') {
        escaped = true;
        if (++p_ >= end_) return false;
        switch (*p_) {
          case '"':
          case '\\':
          case 'b':
          case 'f':
          case 'n':
          case 'r':
          case 't':
            ++p_;
            break;
          case 'u':
            if (!control_escape()) return false;
            break;
          default:
            return false;  // "\/", or not JSON at all
        }
      } else if (c < 0x20) {
        return false;
      } else if (c < 0x80) {
        ++p_;
      } else if (!utf8_sequence()) {
        return false;
      }
    }
    return false;
  }

  // A text string() accepted, as the parser reads it.
  static void unescape(std::string_view written, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < written.size(); ++i) {
      if (written[i] != '\\') {
        out += written[i];
        continue;
      }
      switch (written[++i]) {
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          const auto hex = [](char c) { return digit(c) ? c - '0' : c - 'a' + 10; };
          out += static_cast<char>(hex(written[i + 3]) * 16 + hex(written[i + 4]));
          i += 4;
          break;
        }
        default: out += written[i]; break;  // a quote or a backslash
      }
    }
  }

  bool value(int depth) {
    if (p_ >= end_) return false;
    switch (*p_) {
      case '{': return object(depth + 1);
      case '[': return array(depth + 1);
      case '"': {
        std::string_view content;
        bool escaped = false;
        return string(content, escaped);
      }
      case 't': return literal("true");
      case 'f': return literal("false");
      case 'n': return literal("null");
      default: return number();
    }
  }

  // The value of an image URL key, at p_: when it is a text whose part
  // after the first "/assets/" is an asset key, the copy gets this host's
  // URL of that key instead. Read on the written text, which here is the
  // parsed text for what matters: "/assets/" and an asset key hold no
  // character the writer escapes, and an escape never holds "/assets/", so
  // both are found at the same place either way (a written key with a
  // backslash is no asset key, nor is the parsed one).
  bool image_url_value(int depth) {
    if (p_ >= end_ || *p_ != '"') return value(depth);
    const char* quote = p_;
    std::string_view content;
    bool escaped = false;
    if (!string(content, escaped)) return false;
    if (auto key = asset_key_in_url(content)) {
      out_.append(copied_, quote);
      out_ += "\"http://";
      out_ += host_;
      out_ += "/assets/";
      out_ += *key;
      out_ += '"';
      copied_ = p_;
    }
    return true;
  }

  bool object(int depth) {
    if (depth > MAX_DEPTH) return false;
    ++p_;
    if (p_ < end_ && *p_ == '}') {
      ++p_;
      return true;
    }
    // The parsed keys compare, so an escaped one is compared as it reads.
    std::string previous_read, key_read;
    std::string_view previous;
    for (bool first = true;; first = false) {
      if (p_ >= end_ || *p_ != '"') return false;
      std::string_view key;
      bool escaped = false;
      if (!string(key, escaped)) return false;
      std::string_view read = key;
      if (escaped) {
        unescape(key, key_read);
        read = key_read;
      }
      if (!first && !(previous < read)) return false;
      if (escaped) {
        previous_read.swap(key_read);
        previous = previous_read;
      } else {
        previous = read;
      }
      if (p_ >= end_ || *p_ != ':') return false;
      ++p_;
      if (!(is_image_url_key(key) ? image_url_value(depth) : value(depth))) return false;
      if (p_ >= end_) return false;
      if (*p_ == '}') {
        ++p_;
        return true;
      }
      if (*p_ != ',') return false;
      ++p_;
    }
  }

  bool array(int depth) {
    if (depth > MAX_DEPTH) return false;
    ++p_;
    if (p_ < end_ && *p_ == ']') {
      ++p_;
      return true;
    }
    for (;;) {
      if (!value(depth)) return false;
      if (p_ >= end_) return false;
      if (*p_ == ']') {
        ++p_;
        return true;
      }
      if (*p_ != ',') return false;
      ++p_;
    }
  }

  const char* p_;
  const char* end_;
  const char* copied_;  // the text before this is in out_ (as it stands or rewritten)
  std::string_view host_;
  std::string& out_;
};

// A host the splice may write as it stands: nothing the writer escapes.
bool plain_host(std::string_view host) {
  for (char c : host) {
    if (static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\') return false;
  }
  return true;
}

}  // namespace

bool splice_stored_record(std::string& out, std::string_view text, std::string_view host) {
  if (!plain_host(host)) return false;
  return Splicer(text, host, out).run();
}

Status append_stored_record(std::string& out, const std::string& text, const std::string& host) {
  if (splice_stored_record(out, text, host)) return {};
  auto parsed = db::parse_json(text);
  if (!parsed) return fail(parsed.error());
  rewrite_asset_urls_for_host(*parsed, host);
  out += encode_answer(*parsed);
  return {};
}

}  // namespace vellumo::api
