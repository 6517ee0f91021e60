#include "private_server/database/record_outline.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "private_server/database/store_steps.hpp"
#include "private_server/database/utf8_sequence.hpp"

namespace vellumo::db {

namespace {

bool listed(const std::vector<std::string_view>& keys, std::string_view key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

const std::vector<std::string_view>* object_keys(const OutlineShape& shape, std::string_view key) {
  for (const auto& [name, keys] : shape.objects) {
    if (name == key) return &keys;
  }
  return nullptr;
}

// SAX events of one record. Depth 1 is the record itself, 2 a value under
// it, 3 a value inside such a value. A key seen again replaces what an
// earlier copy left (the parsed value keeps the last of duplicate keys).
class OutlineReader {
 public:
  using Number = std::int64_t;

  explicit OutlineReader(const OutlineShape& shape) : shape_(shape) {}

  bool null() { return true; }
  bool boolean(bool) { return true; }
  bool number_integer(std::int64_t) { return true; }
  bool number_unsigned(std::uint64_t value) {
    if (depth_ == 1 && record_is_object_ && value <= MAX_OUTLINE_NUMBER && listed(shape_.whole_numbers, top_key_)) {
      outline_[top_key_] = value;
    }
    return true;
  }
  bool number_float(double, const std::string&) { return true; }
  bool binary(Json::binary_t&) { return true; }

  bool string(std::string& value) {
    if (depth_ == 1 && record_is_object_ && listed(shape_.texts, top_key_)) {
      outline_[top_key_] = value;
    } else if (depth_ == 2 && inner_ && inner_keys_ && listed(*inner_keys_, inner_key_)) {
      (*inner_)[inner_key_] = value;
    } else if (depth_ == 3 && element_ && listed(shape_.list->second, element_key_)) {
      (*element_)[element_key_] = value;
    }
    return true;
  }

  bool start_object(std::size_t) {
    ++depth_;
    if (depth_ == 1) {
      record_is_object_ = true;
    } else if (depth_ == 2 && record_is_object_) {
      if (const auto* keys = object_keys(shape_, top_key_)) {
        inner_ = &(outline_[top_key_] = Json::object());
        inner_keys_ = keys;
      }
    } else if (depth_ == 3 && list_) {
      list_->push_back(Json::object());
      element_ = &list_->back();
    }
    return true;
  }

  bool end_object() {
    if (depth_ == 2) {
      inner_ = nullptr;
      inner_keys_ = nullptr;
    } else if (depth_ == 3) {
      element_ = nullptr;
    }
    --depth_;
    return true;
  }

  bool start_array(std::size_t) {
    ++depth_;
    if (depth_ == 2 && record_is_object_ && shape_.list && shape_.list->first == top_key_) {
      list_ = &(outline_[top_key_] = Json::array());
    }
    return true;
  }

  bool end_array() {
    if (depth_ == 2) list_ = nullptr;
    --depth_;
    return true;
  }

  bool key(std::string& name) {
    if (depth_ == 1) {
      top_key_ = name;
      outline_.erase(top_key_);
    } else if (depth_ == 2 && inner_) {
      inner_key_ = name;
      inner_->erase(inner_key_);
    } else if (depth_ == 3 && element_) {
      element_key_ = name;
      element_->erase(element_key_);
    }
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

  Json take() { return std::move(outline_); }

 private:
  const OutlineShape& shape_;
  Json outline_ = Json::object();
  int depth_ = 0;
  bool record_is_object_ = false;
  std::string top_key_;
  std::string inner_key_;
  std::string element_key_;
  Json* inner_ = nullptr;
  const std::vector<std::string_view>* inner_keys_ = nullptr;
  Json* list_ = nullptr;
  Json* element_ = nullptr;
};

// A strict JSON reader for the host's own stored texts, which nlohmann's
// dump() wrote: compact, ASCII or UTF-8, escapes only for quotes, backslashes
// and control characters. It sends the reader the events nlohmann's parser
// would, several times faster, because it takes strings a run at a time
// instead of a byte at a time. It refuses to decide whenever a text leaves
// the forms it checks fully (a \u escape, an exponent, a very long number,
// deep nesting, a byte-order mark): the caller then lets nlohmann read it.
// It never accepts a text that nlohmann refuses.
class FastReader {
 public:
  FastReader(std::string_view text, OutlineReader& reader)
      : p_(text.data()), end_(text.data() + text.size()), reader_(reader) {}

  // False: no decision (the text may still be valid JSON).
  bool run() {
    skip_space();
    if (!value(0)) return false;
    skip_space();
    return p_ == end_;
  }

 private:
  static constexpr int MAX_DEPTH = 256;
  static constexpr std::ptrdiff_t MAX_NUMBER = 300;

  void skip_space() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
  }

  bool literal(std::string_view word) {
    if (end_ - p_ < static_cast<std::ptrdiff_t>(word.size()) || std::string_view(p_, word.size()) != word) return false;
    p_ += word.size();
    return true;
  }

  static bool digit(char c) { return c >= '0' && c <= '9'; }

  bool number() {
    const char* start = p_;
    const bool negative = p_ < end_ && *p_ == '-';
    if (negative) ++p_;
    if (p_ >= end_) return false;
    if (*p_ == '0') {
      ++p_;
    } else if (*p_ >= '1' && *p_ <= '9') {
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
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) return false;
    if (p_ - start > MAX_NUMBER) return false;
    // A whole number nlohmann would hand over unsigned; only those up to
    // MAX_OUTLINE_NUMBER (15 digits) are ever kept, so longer ones need not
    // be read.
    if (!negative && whole_end == p_ && p_ - start <= 15) {
      std::uint64_t value = 0;
      for (const char* d = start; d < p_; ++d) value = value * 10 + static_cast<std::uint64_t>(*d - '0');
      reader_.number_unsigned(value);
    }
    return true;
  }

  // One well-formed UTF-8 sequence at p_ (utf8_sequence.hpp).
  bool utf8_sequence() {
    const std::size_t length = db::utf8_sequence_length(p_, end_);
    p_ += length;
    return length != 0;
  }

  // p_ is just past the opening quote; leaves p_ past the closing one.
  bool string(std::string& out) {
    out.clear();
    const char* run = p_;
    while (p_ < end_) {
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        out.append(run, p_);
        ++p_;
        return true;
      }
      if (c == '\\') {
        out.append(run, p_);
        if (++p_ >= end_) return false;
        switch (*p_) {
          case '"': out += '"'; break;
          case '\\': out += '\\'; break;
          case '/': out += '/'; break;
          case 'b': out += '\b'; break;
          case 'f': out += '\f'; break;
          case 'n': out += '\n'; break;
          case 'r': out += '\r'; break;
          case 't': out += '\t'; break;
          default: return false;  // \u (or an invalid escape): left to nlohmann
        }
        run = ++p_;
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

  bool value(int depth) {
    if (p_ >= end_) return false;
    switch (*p_) {
      case '{': return object(depth + 1);
      case '[': return array(depth + 1);
      case '"':
        ++p_;
        if (!string(text_)) return false;
        reader_.string(text_);
        return true;
      case 't': return literal("true");
      case 'f': return literal("false");
      case 'n': return literal("null");
      default: return number();
    }
  }

  bool object(int depth) {
    if (depth > MAX_DEPTH) return false;
    ++p_;
    reader_.start_object(0);
    skip_space();
    if (p_ < end_ && *p_ == '}') {
      ++p_;
      reader_.end_object();
      return true;
    }
    for (;;) {
      if (p_ >= end_ || *p_ != '"') return false;
      ++p_;
      if (!string(key_)) return false;
      reader_.key(key_);
      skip_space();
      if (p_ >= end_ || *p_ != ':') return false;
      ++p_;
      skip_space();
      if (!value(depth)) return false;
      skip_space();
      if (p_ >= end_) return false;
      if (*p_ == '}') {
        ++p_;
        reader_.end_object();
        return true;
      }
      if (*p_ != ',') return false;
      ++p_;
      skip_space();
    }
  }

  bool array(int depth) {
    if (depth > MAX_DEPTH) return false;
    ++p_;
    reader_.start_array(0);
    skip_space();
    if (p_ < end_ && *p_ == ']') {
      ++p_;
      reader_.end_array();
      return true;
    }
    for (;;) {
      if (!value(depth)) return false;
      skip_space();
      if (p_ >= end_) return false;
      if (*p_ == ']') {
        ++p_;
        reader_.end_array();
        return true;
      }
      if (*p_ != ',') return false;
      ++p_;
      skip_space();
    }
  }

  const char* p_;
  const char* end_;
  OutlineReader& reader_;
  std::string text_;
  std::string key_;
};

void copy_texts(const Json& from, Json& into, const std::vector<std::string_view>& keys) {
  for (auto key : keys) {
    auto found = from.find(key);
    if (found != from.end() && found->is_string()) into[std::string(key)] = *found;
  }
}

void copy_whole_numbers(const Json& from, Json& into, const std::vector<std::string_view>& keys) {
  for (auto key : keys) {
    auto found = from.find(key);
    // Parsed text holds every whole number from 0 up as unsigned ("-0" is
    // signed, and the reader passes it over too).
    if (found != from.end() && found->is_number_unsigned() && found->get<std::uint64_t>() <= MAX_OUTLINE_NUMBER) {
      into[std::string(key)] = found->get<std::uint64_t>();
    }
  }
}

}  // namespace

std::optional<Json> outline_record(std::string_view text, const OutlineShape& shape) {
  {
    OutlineReader reader(shape);
    if (FastReader(text, reader).run()) return reader.take();
  }
  OutlineReader reader(shape);
  if (!Json::sax_parse(text.begin(), text.end(), &reader)) return std::nullopt;
  return reader.take();
}

Json outline_of(const Json& record, const OutlineShape& shape) {
  Json outline = Json::object();
  if (!record.is_object()) return outline;
  copy_texts(record, outline, shape.texts);
  copy_whole_numbers(record, outline, shape.whole_numbers);
  for (const auto& [name, keys] : shape.objects) {
    auto inner = record.find(name);
    if (inner == record.end() || !inner->is_object()) continue;
    Json& kept = outline[std::string(name)] = Json::object();
    copy_texts(*inner, kept, keys);
  }
  if (shape.list) {
    auto list = record.find(shape.list->first);
    if (list != record.end() && list->is_array()) {
      Json& kept = outline[std::string(shape.list->first)] = Json::array();
      for (const Json& element : *list) {
        if (!element.is_object()) continue;
        kept.push_back(Json::object());
        copy_texts(element, kept.back(), shape.list->second);
      }
    }
  }
  return outline;
}

Result<Json> outline_stored(const std::string& text, const OutlineShape& shape) {
  if (auto outline = outline_record(text, shape)) return std::move(*outline);
  auto parsed = parse_json(text);
  if (!parsed) return fail(parsed.error());
  return outline_of(*parsed, shape);
}

}  // namespace vellumo::db
