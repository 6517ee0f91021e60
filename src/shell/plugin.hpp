#pragma once

// A built-in plugin: a named set of commands the page reaches as
// "plugin:<name>|<command>" once the permission table admits them.

#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/result.hpp"
#include "shell/invoke.hpp"

namespace vellumo::shell {

class Plugin {
 public:
  virtual ~Plugin() = default;
  virtual std::string_view name() const = 0;
  // Once, on the main thread, before the window opens; `settings` is the
  // plugin's entry of the context's plugin settings (null when it has none).
  virtual Status initialize(const AppHandle& app, const nlohmann::ordered_json& settings) {
    (void)app;
    (void)settings;
    return {};
  }
  // Handles an admitted command on the main thread. True when the plugin
  // owns the call (and so answers it); false leaves it untouched.
  virtual bool handle(std::string_view command, Invoke& call) = 0;
};

// The plugins the application adds.
std::unique_ptr<Plugin> process_plugin();
std::unique_ptr<Plugin> updater_plugin();

}  // namespace vellumo::shell
