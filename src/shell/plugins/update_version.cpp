#include "shell/plugins/update_version.hpp"

#include <string_view>
#include <vector>

namespace vellumo::shell::updater {

namespace {

std::vector<std::string_view> identifiers(std::string_view text) {
  std::vector<std::string_view> parts;
  while (true) {
    auto dot = text.find('.');
    parts.push_back(text.substr(0, dot));
    if (dot == std::string_view::npos) return parts;
    text.remove_prefix(dot + 1);
  }
}

bool numeric(std::string_view id) {
  if (id.empty()) return false;
  for (char c : id)
    if (c < '0' || c > '9') return false;
  return true;
}

int three_way(auto a, auto b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Pre-release identifiers compare one by one: numbers numerically (parsed
// versions have no leading zeros, so length first is exact), numbers below
// words, words in ASCII order; a longer list wins when all else is equal.
int compare_pre_release(std::string_view a, std::string_view b) {
  if (a.empty() || b.empty()) return a.empty() ? (b.empty() ? 0 : 1) : -1;  // a release outranks its pre-releases
  auto left = identifiers(a);
  auto right = identifiers(b);
  for (std::size_t i = 0; i < left.size() && i < right.size(); ++i) {
    bool ln = numeric(left[i]);
    bool rn = numeric(right[i]);
    int order = 0;
    if (ln && rn)
      order = left[i].size() != right[i].size() ? three_way(left[i].size(), right[i].size())
                                                  : left[i].compare(right[i]);
    else if (ln != rn)
      order = ln ? -1 : 1;
    else
      order = left[i].compare(right[i]);
    if (order != 0) return order < 0 ? -1 : 1;
  }
  return three_way(left.size(), right.size());
}

}  // namespace

int compare_precedence(const SemanticVersion& a, const SemanticVersion& b) {
  if (int c = three_way(a.major, b.major)) return c;
  if (int c = three_way(a.minor, b.minor)) return c;
  if (int c = three_way(a.patch, b.patch)) return c;
  return compare_pre_release(a.pre_release, b.pre_release);
}

}  // namespace vellumo::shell::updater
