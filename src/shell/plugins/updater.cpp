// Plugin "updater": check, download and install signed updates. Its settings
// (endpoints, pubkey) come from the context's plugin entry "updater"; the
// work runs on the shell's run time, never on the main thread.

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "shell/plugin.hpp"
#include "shell/plugins/update_fetch.hpp"
#include "shell/plugins/update_install.hpp"
#include "shell/plugins/update_service.hpp"

namespace vellumo::shell {

namespace {

// Release builds fetch over HTTPS only; a test build
// (VELLUMO_UPDATER_TEST_BUILD) also accepts plain http to a loopback address.
#ifdef VELLUMO_UPDATER_TEST_BUILD
constexpr bool kTestBuild = true;
#else
constexpr bool kTestBuild = false;
#endif

// VELLUMO_UPDATER_ENDPOINT replaces the configured endpoint, but only with a
// loopback address: test runs of the real window check against a local
// server instead of resolving the update host (tests reach loopback only),
// and no setting can send the updater anywhere else.
nlohmann::ordered_json with_local_endpoint(nlohmann::ordered_json settings) {
  const char* endpoint = std::getenv("VELLUMO_UPDATER_ENDPOINT");
  if (endpoint && *endpoint && settings.is_object() && updater::loopback_url(endpoint))
    settings["endpoints"] = nlohmann::ordered_json::array({endpoint});
  return settings;
}

class UpdaterPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "updater"; }

  // An updater that cannot start (settings or own file unreadable) must not
  // keep the application from printing cheques: its commands answer why.
  Status initialize(const AppHandle& app, const nlohmann::ordered_json& settings) override {
    auto target = updater::running_executable();
    if (!target) {
      unavailable_ = target.error().message;
      return {};
    }
    auto read = updater::read_updater_settings(with_local_endpoint(settings), app.context().package.version,
                                               *target, kTestBuild);
    if (!read) {
      unavailable_ = read.error().message;
      return {};
    }
    service_ = std::make_shared<updater::UpdateService>(std::move(*read));
    return {};
  }

  bool handle(std::string_view command, Invoke& call) override {
    if (command == "check") {
      if (!service_) return reject(call, unavailable_);
      // A build without an update service answers "no update" on the spot:
      // no worker thread, no name lookup.
      if (!service_->has_endpoint()) {
        call.responder.resolve(nlohmann::ordered_json(nullptr));
        return true;
      }
      auto responder = std::make_shared<Responder>(std::move(call.responder));
      bool spawned = call.app.spawn([service = service_, responder] {
        auto offer = service->check();
        if (!offer) return responder->reject(offer.error());
        responder->resolve(*offer ? updater::UpdateService::describe(**offer) : nlohmann::ordered_json(nullptr));
      });
      if (!spawned) responder->reject(std::string(NO_WORKER_THREAD));
      return true;
    }
    if (command == "download_and_install") {
      if (!service_) return reject(call, unavailable_);
      const auto& args = call.payload.args;
      auto rid = args.find("rid");
      if (rid == args.end() || !rid->is_number_integer() || rid->get<std::int64_t>() < 0)
        return reject(call, "invalid args `rid` for command `download_and_install`: expected a resource id");
      auto on_event = args.find("onEvent");
      auto channel = on_event == args.end() ? Result<Channel>(fail("missing required key onEvent"))
                                            : Channel::from_arg(call.caller, *on_event);
      if (!channel) return reject(call, "invalid args `onEvent` for command `download_and_install`: " + channel.error().message);
      auto responder = std::make_shared<Responder>(std::move(call.responder));
      bool spawned = call.app.spawn([service = service_, responder, id = rid->get<std::uint64_t>(), events = std::move(*channel)] {
        auto installed = service->download_and_install(id, [&events](const nlohmann::ordered_json& event) { events.send(event); });
        if (!installed) return responder->reject(installed.error());
        responder->resolve(nullptr);
      });
      if (!spawned) responder->reject(std::string(NO_WORKER_THREAD));
      return true;
    }
    // download and install separately are admitted but have no caller in the
    // page; they fall through to "not supported".
    return false;
  }

 private:
  static bool reject(Invoke& call, const std::string& why) {
    call.responder.reject(why);
    return true;
  }

  std::shared_ptr<updater::UpdateService> service_;
  std::string unavailable_ = "The updater is not available.";
};

}  // namespace

std::unique_ptr<Plugin> updater_plugin() { return std::make_unique<UpdaterPlugin>(); }

}  // namespace vellumo::shell
