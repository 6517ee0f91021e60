#pragma once

// The application builder: managed state by type, plugins, the command
// handler, a set-up hook, and `run`, which opens the context's window and
// runs the GTK main loop on the calling (main) thread until the application
// exits.

#include <functional>
#include <memory>

#include "common/result.hpp"
#include "shell/context.hpp"
#include "shell/invoke.hpp"
#include "shell/plugin.hpp"
#include "shell/router.hpp"

namespace vellumo::shell {

using SetupHook = std::function<Status(const AppHandle&)>;

class Builder {
 public:
  Builder();

  // One value per type; a second value of a type ends the process.
  template <class T>
  Builder& manage(std::shared_ptr<T> value) {
    core_->state.manage(std::move(value));
    return *this;
  }
  Builder& plugin(std::unique_ptr<Plugin> plugin);
  Builder& invoke_handler(CommandHandler handler);
  Builder& setup(SetupHook hook);

  // Builds the window and its web view from the context, initialises the
  // plugins, runs the set-up hook and then the event loop. Returns when the
  // loop has ended, with the exit status the application asked for (0 when
  // its window closed); an error when the application could not be started.
  // The caller ends the process with that status.
  Result<int> run(ApplicationContext context) &&;

 private:
  std::shared_ptr<AppCore> core_;
  std::shared_ptr<Routes> routes_;
  SetupHook setup_;
};

}  // namespace vellumo::shell
