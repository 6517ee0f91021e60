#pragma once

// The application context: everything the shell builds the running
// application from. The build generates it from config/ and the page's built
// files (build_application_context); nothing in it changes afterwards.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/assets.hpp"
#include "shell/permissions.hpp"

namespace vellumo::shell {

struct WindowConfig {
  std::string label;
  std::string url;  // an application asset, relative to the page root
  std::string title;
  int width = 800;
  int height = 600;
  int min_width = 0;
  int min_height = 0;
  bool resizable = true;
  // "#rrggbb", the page's own background: the window and the view show it
  // until the page draws. Empty: the toolkit's.
  std::string background_color;
};

struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre_release;
  std::string build;
};

struct PackageInfo {
  std::string name;
  SemanticVersion version;
};

// Raw RGBA, row after row, no padding.
struct Icon {
  int width = 0;
  int height = 0;
  std::span<const std::uint8_t> rgba;
};

struct ApplicationContext {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::vector<WindowConfig> windows;
  std::vector<std::string> bundle_icons;
  // Settings of the plugins by plugin name, in the configuration's order.
  nlohmann::ordered_json plugins = nlohmann::ordered_json::object();
  PackageInfo package;
  Icon default_window_icon;
  PermissionTable permissions;
  AssetTable assets;
  std::vector<std::string> script_hashes;
};

// Parses "MAJOR.MINOR.PATCH[-pre][+build]" as semantic versioning defines it.
Result<SemanticVersion> parse_semantic_version(std::string_view text);

}  // namespace vellumo::shell
