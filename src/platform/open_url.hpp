#pragma once

// open_external_url on Linux: xdg-open with the URL as one argument of an
// argument vector (no shell ever parses it), not waited for.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"

namespace vellumo::platform {

// Starts argv without waiting; fails with the system's error text.
using DetachedLauncher = std::function<Status(const std::vector<std::string>& argv)>;

// Checks the http(s) rule (nothing is launched on refusal), then launches
// {"xdg-open", url}; "Failed to open browser: " + the launcher's error.
Status open_external_url_with(std::string_view url, const DetachedLauncher& launch);

// Spawns argv[0] from PATH, detached (the child is reaped by GLib's
// intermediate process), standard input from /dev/null.
Status spawn_detached(const std::vector<std::string>& argv);

}  // namespace vellumo::platform
