/*
 * Sorts a bridge call into a plugin command or an application command, checks its admission before
 * anything runs, and rejects it through the call's own responder when nobody takes it.
 */
#include "shell/router.hpp"

namespace vellumo::shell {

void route_call(const Routes& routes, Invoke call) {
  const Caller caller{call.caller.window_label, is_local_page(call.caller.uri)};
  std::string_view plugin_name, command_name;
  if (split_plugin_command(call.command, plugin_name, command_name)) {
    if (Status admitted = admit_plugin_command(call.app.context().permissions, call.command, caller); !admitted) {
      call.responder.reject(admitted.error());
      return;
    }
    for (const auto& plugin : routes.plugins) {
      if (plugin->name() == plugin_name) {
        // True means the plugin has taken over the answer, perhaps to give it later from a worker;
        // false leaves the responder unused for the rejection below.
        if (plugin->handle(command_name, call)) return;
        break;
      }
    }
    call.responder.reject("Command " + call.command + " is not supported by this application.");
    return;
  }

  if (Status admitted = admit_app_command(call.command, caller, routes.main_window); !admitted) {
    call.responder.reject(admitted.error());
    return;
  }
  if (routes.handler && routes.handler(call)) return;
  call.responder.reject("Command " + call.command + " not found");
}

}  // namespace vellumo::shell
