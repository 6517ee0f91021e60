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

// One of host_commands() when the shell's run time could start no worker
// thread for it (the system's thread limit). No worker has ever run, so no
// host has started and the manager is empty: a stop or a status answers at
// once on the calling thread; a start, which would open the database and
// serve, is refused with the host's words and logged.
void run_host_command_without_worker(shell::Invoke& call, const NamedCommand& command);

// Registers the host manager (empty: no host running) as managed state.
void manage_host_state(shell::Builder& builder);

}  // namespace vellumo::app
