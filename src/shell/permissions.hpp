#pragma once

// Admission of bridge calls. Built-in plugin commands ("plugin:NS|CMD") pass
// only with an allowed entry whose window pattern matches the calling window
// and, for local-only entries, from a page the shell itself served. The
// application's own commands get the same window and origin rule: a page from
// anywhere else must not start the host with LAN access or open URLs. Pure.

#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"

namespace vellumo::shell {

// Glob over window labels: '*' any run, '?' one character, "[…]" a class
// ("[!…]" negated, ranges "a-z"), '\' escapes the next character.
class GlobPattern {
 public:
  static Result<GlobPattern> compile(std::string pattern);
  bool matches(std::string_view text) const;
  const std::string& pattern() const { return pattern_; }

 private:
  explicit GlobPattern(std::string pattern) : pattern_(std::move(pattern)) {}
  std::string pattern_;
};

struct PermissionEntry {
  std::string key;  // "plugin:updater|check"
  std::vector<GlobPattern> windows;
  bool local_only = true;
};

struct PermissionTable {
  std::vector<std::string> namespaces;  // the manifests the table was resolved from
  std::vector<PermissionEntry> allowed;  // sorted by key
  const PermissionEntry* find(std::string_view key) const;
};

struct Caller {
  std::string_view window_label;
  // The page that sent the call was served by the shell's own scheme.
  bool local_origin = false;
};

// True for "velum://localhost" and everything below it, nothing else.
bool is_local_page(std::string_view uri);

// "plugin:updater|check" → {"updater", "check"}; false when not of that form.
bool split_plugin_command(std::string_view command, std::string_view& plugin, std::string_view& name);

Status admit_plugin_command(const PermissionTable& table, std::string_view command, const Caller& caller);
Status admit_app_command(std::string_view command, const Caller& caller, std::string_view main_window);

}  // namespace vellumo::shell
