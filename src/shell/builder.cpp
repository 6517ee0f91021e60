/*
 * Gathers the parts of the application in two shared objects, core and routes, and passes both
 * with the set-up hook to run_application, so handler, plugins and hook must be set before run.
 */
#include "shell/builder.hpp"

#include "shell/webkit.impl.hpp"

namespace vellumo::shell {

Builder::Builder() : core_(std::make_shared<AppCore>()), routes_(std::make_shared<Routes>()) {
  // The default handler knows no command: every call is rejected as not found.
  routes_->handler = [](Invoke&) { return false; };
  // Calling an empty std::function would throw, hence a hook that just succeeds.
  setup_ = [](const AppHandle&) { return Status{}; };
}

Builder& Builder::plugin(std::unique_ptr<Plugin> plugin) {
  routes_->plugins.push_back(std::move(plugin));
  return *this;
}

Builder& Builder::invoke_handler(CommandHandler handler) {
  routes_->handler = std::move(handler);
  return *this;
}

Builder& Builder::setup(SetupHook hook) {
  setup_ = std::move(hook);
  return *this;
}

Result<int> Builder::run(ApplicationContext context) && {
  core_->context = std::move(context);
  return run_application(core_, routes_, setup_);
}

}  // namespace vellumo::shell
