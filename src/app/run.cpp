#include "app/run.hpp"

#include "app/dispatch_command.hpp"
#include "app/end_process.hpp"
#include "app/host_commands.hpp"
#include "shell/builder.hpp"

namespace vellumo::app {

[[noreturn]] void run() {
  shell::Builder builder;
  manage_host_state(builder);
  builder.plugin(shell::process_plugin());
  builder.plugin(shell::updater_plugin());
  builder.invoke_handler([](shell::Invoke& call) { return dispatch_command(call); });

  shell::ApplicationContext context = build_context_on_thread(build_application_context, context_inputs());
  Result<int> ran = std::move(builder).run(std::move(context));
  if (!ran) fatal("error while running the VELLUMO application: " + ran.error().message);
  // The process ends with its event loop: nothing stops a running Private
  // host first, and no managed state is torn down behind its connections.
  end_process(*ran);
}

}  // namespace vellumo::app
