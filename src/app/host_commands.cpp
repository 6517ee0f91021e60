/*
 * Binds the Private host command names to bodies that work on one shared PrivateServerManager.
 * manage_host_state has to register that manager before a command runs: with_manager looks it up
 * on each call, rejects the call when it is absent, and otherwise passes it to the body, which
 * answers through the call's responder. The function pointers in the table also tell the commands
 * apart when no worker thread could be had.
 */
#include "app/host_commands.hpp"

#include <array>

#include "app/command_args.hpp"
#include "private_server/host_log.hpp"
#include "private_server/host_manager.hpp"

namespace vellumo::app {

namespace {

using Manager = server::PrivateServerManager;

void start_private_server(shell::Invoke& call, Manager& manager) {
  auto args = decode_start_host_args(call.command, call.payload);
  if (!args) return call.responder.reject(std::move(args).error());
  answer(call.responder, server::start_private_server(manager, args->lan_access));
}

void stop_private_server(shell::Invoke& call, Manager& manager) {
  call.responder.resolve(server::stop_private_server(manager));
}

void private_server_status(shell::Invoke& call, Manager& manager) {
  call.responder.resolve(server::private_server_status(manager));
}

// The manager's commands block until done (a stop waits for the server task);
// they run here on the shell's run time, whose workers are not the host's
// own, as the manager requires.
template <void (*Body)(shell::Invoke&, Manager&)>
void with_manager(shell::Invoke& call) {
  auto manager = call.app.state<Manager>();
  if (!manager) return call.responder.reject("The Private host manager is not available.");
  Body(call, *manager);
}

constexpr std::array<NamedCommand, 3> HOST_COMMANDS = {{
    {"start_private_server", with_manager<start_private_server>},
    {"stop_private_server", with_manager<stop_private_server>},
    {"private_server_status", with_manager<private_server_status>},
}};

}  // namespace

std::span<const NamedCommand> host_commands() { return HOST_COMMANDS; }

void run_host_command_without_worker(shell::Invoke& call, const NamedCommand& command) {
  // Each table entry points to its own instance of with_manager, so comparing pointers singles out
  // the start without looking at the name. A stop or a status runs here and blocks the calling
  // thread until it has answered.
  if (command.run != with_manager<start_private_server>) return command.run(call);
  server::host_log().error("The Private host did not start: {} (no worker thread for the command)",
                           server::NO_MORE_THREADS);
  call.responder.reject(std::string(server::NO_MORE_THREADS));
}

void manage_host_state(shell::Builder& builder) {
  builder.manage(std::make_shared<server::PrivateServerManager>());
}

}  // namespace vellumo::app
