/*
 * Routes a call to its handler by exact command name. The quick table is searched first and its
 * handlers run on the calling thread; host commands are handed to a task that owns the call. Quick
 * handlers answer through the call's responder, directly or, for printing, from a callback. A
 * false return means neither table has the name, and the call is then still intact for the caller
 * to answer.
 */
#include "app/dispatch_command.hpp"

#include <array>

#include "app/command_args.hpp"
#include "app/command_table.hpp"
#include "app/host_commands.hpp"
#include "platform/native_commands.hpp"
#include "shell/native.hpp"
#include "shell/print.hpp"

namespace vellumo::app {

namespace {

using Json = nlohmann::ordered_json;

template <class T>
Result<Json> as_json(Result<T> result) {
  if (!result) return fail(std::move(result).error());
  return Json(std::move(*result));
}

void list_printers(shell::Invoke& call) { answer(call.responder, platform::list_printers()); }

void get_machine_id(shell::Invoke& call) { answer(call.responder, as_json(platform::get_machine_id())); }

void get_device_name(shell::Invoke& call) { answer(call.responder, as_json(platform::get_device_name())); }

void open_external_url(shell::Invoke& call) {
  auto args = decode_open_url_args(call.command, call.payload);
  if (!args) return call.responder.reject(std::move(args).error());
  Status opened = platform::open_external_url(args->url);
  if (!opened) return call.responder.reject(std::move(opened).error());
  call.responder.resolve(nullptr);
}

void print_current_webview(shell::Invoke& call) {
  // The window is the calling one, never a key the page sends.
  WebKitWebView* view = shell::native_web_view(call.caller);
  if (view == nullptr)
    return call.responder.reject("The calling web view is not the main content of a window.");
  auto args = decode_print_args(call.command, call.payload);
  if (!args) return call.responder.reject(std::move(args).error());
  // The callback shares ownership of the responder, so it does not depend on the call outliving
  // this function. Rejections through call.responder must come before this move.
  auto responder = std::make_shared<shell::Responder>(std::move(call.responder));
  shell::print_web_view(view, args->paper, [responder](Status printed) {
    if (printed)
      responder->resolve(nullptr);
    else
      responder->reject(std::move(printed).error());
  });
}

// The size must match the entries: a larger one would leave an entry with an empty name and a null
// run, which an empty command name would match.
constexpr std::array<NamedCommand, 5> QUICK_COMMANDS = {{
    {"list_printers", list_printers},
    {"get_machine_id", get_machine_id},
    {"get_device_name", get_device_name},
    {"open_external_url", open_external_url},
    {"print_current_webview", print_current_webview},
}};

}  // namespace

bool dispatch_command(shell::Invoke& call) {
  if (const NamedCommand* quick = find_command(QUICK_COMMANDS, call.command)) {
    quick->run(call);
    return true;
  }
  if (const NamedCommand* host = find_command(host_commands(), call.command)) {
    // The whole call, responder included, moves into the task; it answers
    // when the host command ends.
    auto task = std::make_shared<shell::Invoke>(std::move(call));
    // The lambda copies the shared pointer, so the task is still held here when spawn returns
    // false and the fallback can use it. By now call has been moved from and must not be read.
    if (!task->app.spawn([task, run = host->run] { run(*task); })) run_host_command_without_worker(*task, *host);
    return true;
  }
  return false;
}

}  // namespace vellumo::app
