#include "app/host_commands.hpp"

#include "app/command_args.hpp"

namespace vellumo::app {

void run_host_command(shell::Invoke& call) {
  if (call.command == "start_private_server") {
    auto lan = optional_bool(call.command, call.payload, "lanAccess");
    if (!lan) return call.responder.reject(std::move(lan).error());
  }
  call.responder.reject("The Private host is not part of this build yet.");
}

void manage_host_state(shell::Builder&) {}

}  // namespace vellumo::app
