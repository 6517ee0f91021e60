#include "app/host_commands.hpp"

#include "app/command_args.hpp"
#include "private_server/host_manager.hpp"

namespace vellumo::app {

// The manager's commands block until done (a stop waits for the server task);
// they run here on the shell's run time, whose workers are not the host's
// own, as the manager requires.
void run_host_command(shell::Invoke& call) {
  auto manager = call.app.state<server::PrivateServerManager>();
  if (!manager) return call.responder.reject("The Private host manager is not available.");
  if (call.command == "start_private_server") {
    auto args = decode_start_host_args(call.command, call.payload);
    if (!args) return call.responder.reject(std::move(args).error());
    auto status = server::start_private_server(*manager, args->lan_access);
    if (!status) return call.responder.reject(std::move(status).error());
    return call.responder.resolve(std::move(*status));
  }
  if (call.command == "stop_private_server") return call.responder.resolve(server::stop_private_server(*manager));
  call.responder.resolve(server::private_server_status(*manager));
}

void manage_host_state(shell::Builder& builder) {
  builder.manage(std::make_shared<server::PrivateServerManager>());
}

}  // namespace vellumo::app
