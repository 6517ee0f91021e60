/*
 * Checks how named commands are routed, how their arguments are decoded and how the answers come
 * back. make_call builds a call whose responder fulfils a promise in a shared Outcome; dispatch_on
 * sends that call on a given core and waits on the matching future, and dispatch does the same on
 * a fresh core with its own manager. An answer may come before dispatch_command returns or later
 * from a task, which is why the tests mostly go through the future. The CommandArgs cases call the
 * decoding functions directly and need no core.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <optional>

#include "app/command_args.hpp"
#include "app/dispatch_command.hpp"
#include "private_server/host_manager.hpp"

using namespace vellumo;

namespace {

// Where a call's answer lands. The test and the responder's closure both hold it by shared_ptr, so
// it stays alive for as long as either of them can still touch it.
struct Outcome {
  std::promise<shell::Reply> promise;
  // Goes up on every answer, also past the first, so a test can tell no answer (0) from one (1).
  // It is a plain int without a lock: read it when no task can still be answering.
  int count = 0;
};

// Fills in a call by hand with a fixed window label and address. No native view is set, and the
// printing case depends on that.
shell::Invoke make_call(const std::shared_ptr<shell::AppCore>& core, std::string command, nlohmann::json args,
                        const std::shared_ptr<Outcome>& outcome) {
  shell::Invoke call;
  call.command = std::move(command);
  call.payload.args = std::move(args);
  call.caller.window_label = "main";
  call.caller.uri = "velum://localhost/index.html";
  call.app = shell::AppHandle(core);
  call.responder = shell::Responder([outcome](shell::Reply r) {
    // A promise takes one value and throws on a second set_value, so the first answer is stored
    // and a later one just raises the count.
    if (++outcome->count == 1) outcome->promise.set_value(std::move(r));
  });
  return call;
}

// Runs one call through dispatch_command on `core` and waits up to `timeout`
// for its answer (host commands answer from a task).
shell::Reply dispatch_on(const std::shared_ptr<shell::AppCore>& core, std::string command,
                         nlohmann::json args, std::chrono::seconds timeout) {
  auto outcome = std::make_shared<Outcome>();
  auto future = outcome->promise.get_future();
  auto call = make_call(core, std::move(command), std::move(args), outcome);
  // EXPECT and not ASSERT: the ASSERT macros expand to a bare return, which does not compile in a
  // function that returns a value.
  EXPECT_TRUE(app::dispatch_command(call));
  EXPECT_EQ(future.wait_for(timeout), std::future_status::ready);
  return future.get();
}

// Sends one call on a core of its own, so no state passes from one case to the next. The manager's
// directory callback answers with an error, so a host start would get that error instead of a
// place to write to.
shell::Reply dispatch(std::string command, nlohmann::json args = nlohmann::json::object()) {
  auto core = std::make_shared<shell::AppCore>();
  // As run registers it; no case here gets as far as starting a host.
  core->state.manage(std::make_shared<server::PrivateServerManager>(
      []() -> Result<std::filesystem::path> { return fail("no data directory in this test"); }));
  return dispatch_on(core, std::move(command), std::move(args), std::chrono::seconds(20));
}

}  // namespace

TEST(DispatchCommand, UnknownNamesAreNotHandledAndTheCallIsLeftUntouched) {
  auto core = std::make_shared<shell::AppCore>();
  // The first two differ from get_device_name by a trailing space and by one capital letter. The
  // lookup has to compare names exactly, without trimming or folding case.
  for (const char* name : {"get_device_name ", "Get_device_name", "list_printer", "", "plugin:updater|check"}) {
    auto outcome = std::make_shared<Outcome>();
    auto call = make_call(core, name, {{"keep", 1}}, outcome);
    EXPECT_FALSE(app::dispatch_command(call)) << name;
    // A call that was not handled keeps its responder and its arguments, so whoever sent it can
    // still answer it or pass it on.
    EXPECT_FALSE(call.responder.answered()) << name;
    // The outer parentheses keep the preprocessor from splitting the macro argument at the comma
    // inside the braces.
    EXPECT_EQ(call.payload.args, (nlohmann::json{{"keep", 1}}));
    EXPECT_EQ(outcome->count, 0);
  }
}

TEST(DispatchCommand, ArgumentErrorsNameTheKeyTheCommandAndTheReason) {
  // The error is compared as a whole. An absent key and a null one give different texts; {1, 2}
  // becomes a JSON array and so a "sequence"; args that are themselves an array count as lacking
  // the key. Nothing is converted to fit: lanAccess 1 is refused and not read as true.
  struct Case {
    const char* command;
    nlohmann::json args;
    const char* error;
  } cases[] = {
      {"open_external_url", nlohmann::json::object(),
       "invalid args `url` for command `open_external_url`: command open_external_url missing required key url"},
      {"open_external_url", {{"url", 5}},
       "invalid args `url` for command `open_external_url`: invalid type: integer `5`, expected a string"},
      {"open_external_url", {{"url", nullptr}},
       "invalid args `url` for command `open_external_url`: invalid type: null, expected a string"},
      {"open_external_url", {{"url", true}},
       "invalid args `url` for command `open_external_url`: invalid type: boolean `true`, expected a string"},
      {"open_external_url", {{"url", {1, 2}}},
       "invalid args `url` for command `open_external_url`: invalid type: sequence, expected a string"},
      {"open_external_url", nlohmann::json::array(),
       "invalid args `url` for command `open_external_url`: command open_external_url missing required key url"},
      {"start_private_server", {{"lanAccess", "yes"}},
       "invalid args `lanAccess` for command `start_private_server`: invalid type: string \"yes\", expected a "
       "boolean"},
      {"start_private_server", {{"lanAccess", 1}},
       "invalid args `lanAccess` for command `start_private_server`: invalid type: integer `1`, expected a boolean"},
  };
  for (const Case& c : cases) {
    shell::Reply reply = dispatch(c.command, c.args);
    EXPECT_FALSE(reply.ok) << c.command << " " << c.args.dump();
    EXPECT_EQ(reply.error, c.error);
  }
}

TEST(DispatchCommand, ARawBytePayloadIsAnArgumentError) {
  auto core = std::make_shared<shell::AppCore>();
  auto outcome = std::make_shared<Outcome>();
  auto future = outcome->promise.get_future();
  auto call = make_call(core, "open_external_url", nullptr, outcome);
  // With raw set the payload counts as bytes, and the error names that kind of payload instead of
  // calling the key missing, as it does for an empty object.
  call.payload.raw = std::vector<std::uint8_t>{1, 2, 3};
  // ASSERT, because get() below has no time limit and would wait for an answer that an unhandled
  // call does not give.
  ASSERT_TRUE(app::dispatch_command(call));
  shell::Reply reply = future.get();
  EXPECT_EQ(reply.error,
            "invalid args `url` for command `open_external_url`: command open_external_url expected a value for key "
            "url but the IPC call used a bytes payload");
}

TEST(DispatchCommand, OpenExternalUrlRefusesOtherSchemesWithoutStartingAnything) {
  // The empty string is still a string, so it passes the decoding and is turned down by the scheme
  // check, with the same text as the others.
  for (const char* url : {"ftp://x", "mailto:a@b", "", "file:///etc/passwd"}) {
    shell::Reply reply = dispatch("open_external_url", {{"url", url}});
    EXPECT_FALSE(reply.ok) << url;
    EXPECT_EQ(reply.error, "Only http and https URLs are supported.") << url;
  }
}

TEST(DispatchCommand, QuickCommandsAnswerBeforeDispatchReturns) {
  auto core = std::make_shared<shell::AppCore>();
  auto outcome = std::make_shared<Outcome>();
  auto call = make_call(core, "get_device_name", nlohmann::json::object(), outcome);
  ASSERT_TRUE(app::dispatch_command(call));
  // Read straight after the return, without waiting on the future: the answer was given inside the
  // call and not by a task still running.
  EXPECT_EQ(outcome->count, 1);
  // The value was stored before the future is asked for. The promise's shared state keeps it, so
  // this order works too.
  shell::Reply reply = outcome->promise.get_future().get();
  ASSERT_TRUE(reply.ok) << reply.error;
  // The name depends on the machine, so the test can check its type and that it is not empty, but
  // no fixed text.
  EXPECT_TRUE(reply.value.is_string());
  EXPECT_FALSE(reply.value.get<std::string>().empty());
}

TEST(DispatchCommand, PrintingNeedsTheCallingWebView) {
  // A call without a native view (no window) cannot print; the page's own
  // webviewWindow key is never used in its place.
  shell::Reply reply = dispatch("print_current_webview", {{"webviewWindow", "main"}});
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.error, "The calling web view is not the main content of a window.");
}

TEST(CommandArgs, DescribesValuesAsTheTypeErrorsNameThem) {
  // Scalars carry their value, in backticks or, for a string, in double quotes. Null, arrays and
  // objects are named by their kind alone.
  struct Case {
    nlohmann::json value;
    const char* text;
  } cases[] = {
      {nullptr, "null"},         {true, "boolean `true`"}, {5, "integer `5`"},      {-3, "integer `-3`"},
      {1.5, "floating point `1.5`"}, {"x", "string \"x\""}, {nlohmann::json::array(), "sequence"},
      {nlohmann::json::object(), "map"},
  };
  for (const Case& c : cases) EXPECT_EQ(app::describe_json_value(c.value), c.text);
}

TEST(CommandArgs, AnOptionalFlagIsFalseWhenAbsentOrNull) {
  for (const nlohmann::json& args : {nlohmann::json::object(), nlohmann::json{{"lanAccess", nullptr}}}) {
    shell::Payload payload{args, std::nullopt};
    // The result has two layers: the outer one tells whether the decoding worked, the inner
    // optional whether a value was given. Absent and null both succeed with an empty optional, so
    // a caller can tell them from an explicit false.
    auto flag = app::optional_bool("start_private_server", payload, "lanAccess");
    ASSERT_TRUE(flag);
    EXPECT_FALSE(flag->has_value());
  }
  // A key that the command does not know is passed over and does not make the call fail.
  shell::Payload on{{{"lanAccess", true}, {"ignored", "x"}}, std::nullopt};
  EXPECT_EQ(*app::optional_bool("start_private_server", on, "lanAccess"), std::optional<bool>(true));
}

TEST(CommandArgs, PrintArgumentsGiveBothPaperSidesOrNone) {
  // Null counts as absent: two nulls mean no paper, while a null beside a number breaks the rule
  // that both sides come together. Whole numbers are taken as doubles, 216 becoming 216.0, but the
  // text "216" is not converted.
  struct Case {
    nlohmann::json args;
    std::optional<platform::PaperSize> paper;
    std::string error;  // empty: decoded
  } cases[] = {
      {nlohmann::json::object(), std::nullopt, ""},
      {{{"pageWidthMm", nullptr}, {"pageHeightMm", nullptr}, {"webviewWindow", "main"}}, std::nullopt, ""},
      {{{"pageWidthMm", 216}, {"pageHeightMm", 355.6}}, platform::PaperSize{216, 355.6}, ""},
      // The sizes' own limits are the print's, which answers them.
      {{{"pageWidthMm", 6000}, {"pageHeightMm", -1}}, platform::PaperSize{6000, -1}, ""},
      {{{"pageWidthMm", 216}}, std::nullopt, "pageWidthMm and pageHeightMm must be given together."},
      {{{"pageWidthMm", nullptr}, {"pageHeightMm", 356}}, std::nullopt,
       "pageWidthMm and pageHeightMm must be given together."},
      {{{"pageWidthMm", "216"}, {"pageHeightMm", 356}}, std::nullopt,
       "invalid args `pageWidthMm` for command `print_current_webview`: invalid type: string \"216\", expected a "
       "number"},
      {{{"pageWidthMm", 216}, {"pageHeightMm", true}}, std::nullopt,
       "invalid args `pageHeightMm` for command `print_current_webview`: invalid type: boolean `true`, expected a "
       "number"},
  };
  for (const Case& c : cases) {
    auto args = app::decode_print_args("print_current_webview", shell::Payload{c.args, std::nullopt});
    if (!c.error.empty()) {
      ASSERT_FALSE(args) << c.args.dump();
      EXPECT_EQ(args.error().message, c.error);
      // A refused row holds no arguments, so the checks below would read a value that is not
      // there.
      continue;
    }
    // The text after << is evaluated when the assertion fails and not otherwise, so a decoded
    // result is not asked for its error.
    ASSERT_TRUE(args) << c.args.dump() << ": " << args.error();
    ASSERT_EQ(args->paper.has_value(), c.paper.has_value()) << c.args.dump();
    if (c.paper) {
      // Exact equality works for these doubles because the sizes pass through unconverted: 355.6
      // in the JSON and 355.6 in the expected size are the same value.
      EXPECT_EQ(args->paper->width_mm, c.paper->width_mm);
      EXPECT_EQ(args->paper->height_mm, c.paper->height_mm);
    }
  }
  // The width is the key that a bytes payload is reported against, although the height is missing
  // just as much.
  auto raw = app::decode_print_args("print_current_webview", shell::Payload{nullptr, std::vector<std::uint8_t>{1}});
  ASSERT_FALSE(raw);
  EXPECT_EQ(raw.error().message,
            "invalid args `pageWidthMm` for command `print_current_webview`: command print_current_webview expected "
            "a value for key pageWidthMm but the IPC call used a bytes payload");
}

TEST(DispatchCommand, HostCommandsRunAsTasksAgainstTheManagedManager) {
  // The process id keeps two runs of this binary on one machine out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("vellumo-dispatch-" + std::to_string(::getpid()));
  // One core serves the whole test, unlike in dispatch, so each command meets the state that the
  // commands before it left in the manager.
  auto core = std::make_shared<shell::AppCore>();
  core->state.manage(std::make_shared<server::PrivateServerManager>(
      [dir]() -> Result<std::filesystem::path> { return dir; }));
  auto run = [&](std::string command, nlohmann::json args) {
    return dispatch_on(core, std::move(command), std::move(args), std::chrono::seconds(30));
  };
  // The answer of a host that is not running. It is expected before the start, after the refused
  // start and again after the stop.
  const nlohmann::ordered_json stopped = server::stopped_status();

  EXPECT_EQ(run("private_server_status", nlohmann::json::object()).value, stopped);
  shell::Reply refused = run("start_private_server", {{"lanAccess", "yes"}});
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(run("private_server_status", nlohmann::json::object()).value, stopped) << "the host was not touched";

  shell::Reply started = run("start_private_server", nlohmann::json::object());
  ASSERT_TRUE(started.ok) << started.error;
  EXPECT_EQ(started.value["running"], true);
  EXPECT_EQ(started.value["lanAccess"], false);
  // The host keeps its data in a "private" folder below the directory that the callback returns,
  // not in that directory itself.
  EXPECT_EQ(started.value["dataDirectory"], (dir / "private").string());
  // Asked while the host runs, the status repeats the start's answer field for field.
  EXPECT_EQ(run("private_server_status", nlohmann::json::object()).value, started.value);
  EXPECT_EQ(run("stop_private_server", {{"ignored", 1}}).value, stopped);
  // Comes after the stop, so the directory is not taken away from under a running host.
  std::filesystem::remove_all(dir);
}
