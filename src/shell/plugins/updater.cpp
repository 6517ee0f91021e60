// Plugin "updater": check, download and install signed updates. Its settings
// (endpoints, pubkey) come from the context's plugin entry "updater".

#include "shell/plugin.hpp"

namespace vellumo::shell {

namespace {

class UpdaterPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "updater"; }
  Status initialize(const AppHandle&, const nlohmann::ordered_json& settings) override {
    settings_ = settings;
    return {};
  }
  // Not built yet: every command falls through to "not supported".
  bool handle(std::string_view, Invoke&) override { return false; }

 private:
  nlohmann::ordered_json settings_;
};

}  // namespace

std::unique_ptr<Plugin> updater_plugin() { return std::make_unique<UpdaterPlugin>(); }

}  // namespace vellumo::shell
