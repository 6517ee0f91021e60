#pragma once

// Which of two releases is newer, by semantic-versioning precedence: the
// updater offers a release only when it is strictly newer than the running
// one, so a manifest can never lead the application back to an older build.

#include "shell/context.hpp"

namespace vellumo::shell::updater {

// Negative when a < b, zero when equal in precedence (build metadata is
// ignored), positive when a > b.
int compare_precedence(const SemanticVersion& a, const SemanticVersion& b);

inline bool is_newer(const SemanticVersion& offered, const SemanticVersion& running) {
  return compare_precedence(offered, running) > 0;
}

}  // namespace vellumo::shell::updater
