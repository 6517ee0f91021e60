#pragma once

// Where a bridge call goes: admitted plugin commands to their plugin, the
// application's own commands to its command handler; anything refused or
// unknown is rejected here. Every call is answered exactly once.

#include <memory>
#include <string>
#include <vector>

#include "shell/invoke.hpp"
#include "shell/plugin.hpp"

namespace vellumo::shell {

struct Routes {
  std::vector<std::unique_ptr<Plugin>> plugins;
  CommandHandler handler;
  std::string main_window = "main";
};

void route_call(const Routes& routes, Invoke call);

}  // namespace vellumo::shell
