#pragma once

// The three Private host commands, run on the shell's run time.

#include <array>
#include <string_view>

#include "shell/builder.hpp"
#include "shell/invoke.hpp"

namespace vellumo::app {

inline constexpr std::array<std::string_view, 3> HOST_COMMANDS = {
    "start_private_server", "stop_private_server", "private_server_status"};

// On a worker thread: reads the arguments, runs the command against the
// managed PrivateServerManager and answers the call.
void run_host_command(shell::Invoke& call);

// Registers the host manager (empty: no host running) as managed state.
void manage_host_state(shell::Builder& builder);

}  // namespace vellumo::app
