/*
 * Decides whether a bridge call may run, from the command, the calling window's label and the
 * origin of its page. Window patterns are checked for form once, in compile, and the matcher
 * relies on that. Plugin commands are looked up by exact key in a sorted table, while application
 * commands need only a local page in the main window. A refusal is a failed Status whose message
 * names the command and the reason.
 */
#include "shell/permissions.hpp"

#include <algorithm>

#include "common/app_identity.hpp"

namespace vellumo::shell {

namespace {

// Matches one class starting after '['; `pos` ends after ']'.
bool match_class(std::string_view pattern, std::size_t& pos, char c) {
  bool negated = pos < pattern.size() && (pattern[pos] == '!' || pattern[pos] == '^');
  if (negated) ++pos;
  bool matched = false;
  bool first = true;
  // A ']' in first place is an ordinary member, so "[]a]" matches ']' and 'a'. compile finds the
  // end by the same rule, and the two must stay in step.
  while (pos < pattern.size() && (first || pattern[pos] != ']')) {
    first = false;
    char low = pattern[pos++];
    if (low == '\\' && pos < pattern.size()) low = pattern[pos++];
    char high = low;
    // A '-' right before the closing ']' stands for itself: "[a-]" matches 'a' and '-'.
    if (pos + 1 < pattern.size() && pattern[pos] == '-' && pattern[pos + 1] != ']') {
      high = pattern[pos + 1];
      pos += 2;
      if (high == '\\' && pos < pattern.size()) high = pattern[pos++];
    }
    if (c >= low && c <= high) matched = true;
  }
  ++pos;  // the ']'
  return matched != negated;
}

// Remembers only the latest '*'. On a mismatch that star takes one more character and matching
// resumes behind it: "a*b" on "abcb" first gives the star nothing, runs out of pattern at 'c', and
// succeeds once the star covers "bc". Earlier stars need no retry, since the latest can absorb
// whatever they would have.
bool glob_match(std::string_view pattern, std::string_view text) {
  std::size_t p = 0, t = 0;
  std::size_t star_p = std::string_view::npos, star_t = 0;
  while (t < text.size()) {
    if (p < pattern.size()) {
      char pc = pattern[p];
      if (pc == '*') {
        star_p = ++p;
        star_t = t;
        continue;
      }
      if (pc == '?') {
        ++p;
        ++t;
        continue;
      }
      if (pc == '[') {
        std::size_t next = p + 1;
        if (match_class(pattern, next, text[t])) {
          p = next;
          ++t;
          continue;
        }
      } else {
        if (pc == '\\' && p + 1 < pattern.size()) pc = pattern[++p];
        if (pc == text[t]) {
          ++p;
          ++t;
          continue;
        }
      }
    }
    if (star_p == std::string_view::npos) return false;
    p = star_p;
    t = ++star_t;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

// Refuses a dangling escape or an open class, so that match_class can step over the ']' without
// testing for it.
Result<GlobPattern> GlobPattern::compile(std::string pattern) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '\\') {
      if (i + 1 == pattern.size()) return fail("Window pattern \"" + pattern + "\" ends in an escape.");
      ++i;
    } else if (pattern[i] == '[') {
      std::size_t close = i + 1;
      if (close < pattern.size() && (pattern[close] == '!' || pattern[close] == '^')) ++close;
      if (close < pattern.size() && pattern[close] == ']') ++close;  // a leading ']' is literal
      while (close < pattern.size() && pattern[close] != ']') {
        if (pattern[close] == '\\') ++close;
        ++close;
      }
      if (close >= pattern.size()) return fail("Window pattern \"" + pattern + "\" has an unclosed '['.");
      i = close;
    }
  }
  return GlobPattern(std::move(pattern));
}

bool GlobPattern::matches(std::string_view text) const { return glob_match(pattern_, text); }

const PermissionEntry* PermissionTable::find(std::string_view key) const {
  // Binary search: in an unsorted table a granted command could look absent.
  auto it = std::lower_bound(allowed.begin(), allowed.end(), key,
                             [](const PermissionEntry& e, std::string_view k) { return e.key < k; });
  if (it == allowed.end() || it->key != key) return nullptr;
  return &*it;
}

bool is_local_page(std::string_view uri) {
  const std::string_view origin = SHELL_ORIGINS[0];
  if (uri.substr(0, origin.size()) != origin) return false;
  if (uri.size() == origin.size()) return true;
  // The origin must end here, or a longer host name that merely begins with it would pass as
  // local.
  char next = uri[origin.size()];
  return next == '/' || next == '?' || next == '#';
}

bool split_plugin_command(std::string_view command, std::string_view& plugin, std::string_view& name) {
  constexpr std::string_view prefix = "plugin:";
  if (command.substr(0, prefix.size()) != prefix) return false;
  std::string_view rest = command.substr(prefix.size());
  // Splits at the first bar, so "plugin:a|b|c" gives "a" and "b|c". Both views point into the
  // command's text, and a false return leaves them as they were.
  std::size_t bar = rest.find('|');
  if (bar == std::string_view::npos || bar == 0 || bar + 1 == rest.size()) return false;
  plugin = rest.substr(0, bar);
  name = rest.substr(bar + 1);
  return true;
}

Status admit_plugin_command(const PermissionTable& table, std::string_view command, const Caller& caller) {
  const std::string key(command);
  const PermissionEntry* entry = table.find(command);
  if (entry == nullptr) return fail(key + " not allowed: no permission grants it.");
  if (entry->local_only && !caller.local_origin) return fail(key + " not allowed from a page outside the application.");
  // An entry without window patterns admits no window.
  bool window_ok = std::any_of(entry->windows.begin(), entry->windows.end(),
                               [&](const GlobPattern& g) { return g.matches(caller.window_label); });
  if (!window_ok) return fail(key + " not allowed in window \"" + std::string(caller.window_label) + "\".");
  return {};
}

Status admit_app_command(std::string_view command, const Caller& caller, std::string_view main_window) {
  const std::string name(command);
  if (!caller.local_origin) return fail(name + " not allowed from a page outside the application.");
  if (caller.window_label != main_window)
    return fail(name + " not allowed in window \"" + std::string(caller.window_label) + "\".");
  return {};
}

}  // namespace vellumo::shell
