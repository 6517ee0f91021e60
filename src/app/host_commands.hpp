#pragma once

// The three Private host commands, run on the shell's run time.

#include <span>

#include "app/command_table.hpp"
#include "shell/builder.hpp"

namespace vellumo::app {

// start_private_server, stop_private_server and private_server_status. Each
// runs on a worker thread: it reads its arguments, runs against the managed
// PrivateServerManager and answers the call.
std::span<const NamedCommand> host_commands();

// Registers the host manager (empty: no host running) as managed state.
void manage_host_state(shell::Builder& builder);

}  // namespace vellumo::app
