/*
 * Turns a media name into a label by cutting it at its first and last underscore into class, size
 * and dimensions. The dimensions are checked first, and text that fails there comes back as it
 * was. A name is then sought in the table, next by the series rule and last in the size's own
 * words, so a later source is used only when the earlier ones gave nothing.
 */
#include "platform/paper_names.hpp"

#include <array>
#include <cctype>
#include <optional>

namespace vellumo::platform {

namespace {

struct Named {
  std::string_view pwg;  // "<class>_<size>"
  std::string_view name;
};

// The sizes an office meets; the ISO and JIS series are built from their
// number below.
constexpr std::array<Named, 13> NAMED = {{
    {"na_letter", "Letter"},
    {"na_legal", "Legal"},
    {"na_executive", "Executive"},
    {"na_ledger", "Ledger"},
    {"na_invoice", "Statement"},
    {"na_foolscap", "Foolscap"},
    {"na_govt-letter", "Government letter"},
    {"na_number-10", "Envelope #10"},
    {"na_monarch", "Envelope Monarch"},
    {"iso_dl", "Envelope DL"},
    {"om_folio", "Folio"},
    {"jpn_hagaki", "Hagaki postcard"},
    {"oe_photo-l", "Photo L"},
}};

bool all_digits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    // The cast matters: std::isdigit is undefined for negative values, which a plain char holding
    // a non-ASCII byte can have.
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Both sides of a dot need digits, so "8.5" passes while "8." and ".5" fail. A second dot falls
// into the right half and fails there as a non-digit.
bool is_number(std::string_view text) {
  const auto dot = text.find('.');
  if (dot == std::string_view::npos) return all_digits(text);
  return all_digits(text.substr(0, dot)) && all_digits(text.substr(dot + 1));
}

// "iso_a4" → "A4", "iso_c5" → "C5", "jis_b5" → "JIS B5"; ISO names may carry
// a suffix ("iso_a4-extra") and are then not a plain series size.
std::optional<std::string> series_name(std::string_view cls, std::string_view size) {
  // Demands one letter and then digits only, so "a4-extra" gives nullopt and later reads as "A4
  // extra".
  if (size.size() < 2 || !all_digits(size.substr(1))) return std::nullopt;
  const char letter = size.front();
  if (cls == "iso" && (letter == 'a' || letter == 'b' || letter == 'c'))
    return std::string(1, static_cast<char>(std::toupper(letter))) + std::string(size.substr(1));
  if (cls == "jis" && letter == 'b') return "JIS B" + std::string(size.substr(1));
  return std::nullopt;
}

// "small-photo" → "Small photo".
std::string words(std::string_view size) {
  std::string out(size);
  for (char& c : out) {
    if (c == '-') c = ' ';
  }
  if (!out.empty()) out.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(out.front())));
  return out;
}

}  // namespace

std::string paper_display_name(std::string_view media) {
  const auto first = media.find('_');
  const auto last = media.rfind('_');
  // A single underscore makes both positions equal, as in "iso_a4", which leaves no dimensions to
  // show.
  if (first == std::string_view::npos || last == first) return std::string(media);
  const std::string_view cls = media.substr(0, first);
  const std::string_view size = media.substr(first + 1, last - first - 1);
  std::string_view dims = media.substr(last + 1);

  std::string_view unit;
  if (dims.ends_with("mm")) unit = "mm";
  if (dims.ends_with("in")) unit = "in";
  if (unit.empty()) return std::string(media);
  // Both accepted units are two bytes long, so one cut fits either.
  dims.remove_suffix(2);
  const auto x = dims.find('x');
  if (x == std::string_view::npos || !is_number(dims.substr(0, x)) || !is_number(dims.substr(x + 1)))
    return std::string(media);
  const std::string measured =
      std::string(dims.substr(0, x)) + " × " + std::string(dims.substr(x + 1)) + " " + std::string(unit);

  std::string name;
  // The key keeps the class, so a size name matches only under the class listed with it.
  const std::string_view pwg = media.substr(0, last);
  for (const Named& named : NAMED) {
    if (named.pwg == pwg) name = named.name;
  }
  if (name.empty()) name = series_name(cls, size).value_or(std::string());
  // A custom size has no name of its own; its dimensions say it all.
  if (name.empty() && cls == "custom") return "Custom, " + measured;
  if (name.empty()) name = words(size);
  return name + ", " + measured;
}

}  // namespace vellumo::platform
