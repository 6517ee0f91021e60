#pragma once

#include <string_view>

namespace vellumo::shell {

// The script message handler the bridge listens on.
inline constexpr std::string_view BRIDGE_HANDLER = "vellumo";

// Injected at document start into the top frame: defines
// window.__VELLUMO_BRIDGE__ with invoke(command, args), Channel and the
// channel delivery entry point the shell calls.
std::string_view bridge_script();

}  // namespace vellumo::shell
