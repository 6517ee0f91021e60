/*
 * Sends calls through `route_call` and checks which gate answers them and with what text. `call`
 * builds an invocation whose responder writes into a shared `Answer`, `core_with_table` supplies
 * the permission table, and `routes_with` combines one plugin with an optional application
 * handler. A call is first judged by its page, window and permissions; only an admitted one
 * reaches the plugin or the handler, and one that nobody takes is still answered with an error.
 */
#include <gtest/gtest.h>

#include <optional>

#include "shell/router.hpp"

using namespace vellumo::shell;

namespace {

struct Answer {
  std::optional<Reply> reply;
  // Counted separately from the value, because a second reply would overwrite the first unnoticed.
  int count = 0;
};

std::shared_ptr<AppCore> core_with_table() {
  auto core = std::make_shared<AppCore>();
  auto main = GlobPattern::compile("main");
  // Only these two plugin commands are granted, and only to the window "main". Application
  // commands such as `known` get through without an entry here.
  core->context.permissions.allowed.push_back({"plugin:process|restart", {*main}, true});
  core->context.permissions.allowed.push_back({"plugin:updater|check", {*main}, true});
  return core;
}

Invoke call(const std::shared_ptr<AppCore>& core, std::string command, std::shared_ptr<Answer> answer,
            std::string uri = "velum://localhost/index.html", std::string window = "main") {
  Invoke c;
  c.command = std::move(command);
  c.caller.window_label = std::move(window);
  c.caller.uri = std::move(uri);
  c.app = AppHandle(core);
  // The lambda holds its own reference to `answer`, so the result survives the `Invoke` that is
  // moved into the router.
  c.responder = Responder([answer](Reply r) {
    answer->reply = std::move(r);
    ++answer->count;
  });
  return c;
}

class EchoPlugin final : public Plugin {
 public:
  // This name is what ties the plugin to commands of the form `plugin:updater|...`; `handle` then
  // sees just the part after the bar, here `check`.
  std::string_view name() const override { return "updater"; }
  bool handle(std::string_view command, Invoke& c) override {
    if (command != "check") return false;
    c.responder.resolve("checked");
    return true;
  }
};

Routes routes_with(CommandHandler handler) {
  Routes routes;
  routes.plugins.push_back(std::make_unique<EchoPlugin>());
  routes.handler = std::move(handler);
  return routes;
}

}  // namespace

TEST(Routing, AnUnknownCommandIsRejectedAsNotFound) {
  auto core = core_with_table();
  auto routes = routes_with([](Invoke& c) { return c.command == "known" ? (c.responder.resolve(1), true) : false; });
  // The trailing space and the capital letter must come back unchanged in the error, so names are
  // neither trimmed nor folded.
  for (const char* name : {"get_device_name ", "Get_device_name", "unknown"}) {
    auto answer = std::make_shared<Answer>();
    route_call(routes, call(core, name, answer));
    ASSERT_EQ(answer->count, 1) << name;
    EXPECT_FALSE(answer->reply->ok);
    EXPECT_EQ(answer->reply->error, std::string("Command ") + name + " not found");
  }
  auto answer = std::make_shared<Answer>();
  route_call(routes, call(core, "known", answer));
  EXPECT_TRUE(answer->reply->ok);
}

TEST(Routing, AdmittedPluginCommandsReachTheirPlugin) {
  auto core = core_with_table();
  auto routes = routes_with(nullptr);
  auto answer = std::make_shared<Answer>();
  route_call(routes, call(core, "plugin:updater|check", answer));
  ASSERT_EQ(answer->count, 1);
  EXPECT_TRUE(answer->reply->ok);
  EXPECT_EQ(answer->reply->value, "checked");
}

TEST(Routing, AnAdmittedCommandNoPluginHandlesIsNotSupported) {
  auto core = core_with_table();
  auto routes = routes_with(nullptr);
  auto answer = std::make_shared<Answer>();
  // The table admits this command, but the only registered plugin is called `updater`, so the
  // failure comes after the permission check and has its own message.
  route_call(routes, call(core, "plugin:process|restart", answer));
  ASSERT_EQ(answer->count, 1);
  EXPECT_EQ(answer->reply->error, "Command plugin:process|restart is not supported by this application.");
}

TEST(Routing, RefusedCallsNeverReachAHandler) {
  auto core = core_with_table();
  bool reached = false;
  auto routes = routes_with([&](Invoke& c) {
    reached = true;
    c.responder.resolve(nullptr);
    return true;
  });
  struct Case {
    const char* command;
    const char* uri;
    const char* window;
    const char* error;
  } cases[] = {
      {"plugin:window|set_title", "velum://localhost/", "main", "plugin:window|set_title not allowed: no permission grants it."},
      {"plugin:updater|check", "https://example.invalid/", "main",
       "plugin:updater|check not allowed from a page outside the application."},
      {"start_private_server", "https://example.invalid/", "main",
       "start_private_server not allowed from a page outside the application."},
      {"open_external_url", "velum://localhost/", "other", "open_external_url not allowed in window \"other\"."},
  };
  for (const Case& c : cases) {
    auto answer = std::make_shared<Answer>();
    route_call(routes, call(core, c.command, answer, c.uri, c.window));
    ASSERT_EQ(answer->count, 1) << c.command;
    EXPECT_EQ(answer->reply->error, c.error);
  }
  EXPECT_FALSE(reached);
}
