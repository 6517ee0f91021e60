// Plugin "process": application exit and restart for the page.

#include "shell/plugin.hpp"

namespace vellumo::shell {

namespace {

class ProcessPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "process"; }
  // restart is built with the updater; exit has no caller in the page. Both
  // fall through to the shell's "not supported" answer until then.
  bool handle(std::string_view, Invoke&) override { return false; }
};

}  // namespace

std::unique_ptr<Plugin> process_plugin() { return std::make_unique<ProcessPlugin>(); }

}  // namespace vellumo::shell
