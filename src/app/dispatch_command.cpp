#include "app/dispatch_command.hpp"

#include <array>
#include <string_view>

#include "app/command_args.hpp"
#include "app/host_commands.hpp"
#include "platform/native_commands.hpp"
#include "shell/native.hpp"
#include "shell/print.hpp"

namespace vellumo::app {

namespace {

using Json = nlohmann::ordered_json;

void answer(shell::Responder& responder, Result<Json> result) {
  if (result)
    responder.resolve(std::move(*result));
  else
    responder.reject(std::move(result).error());
}

template <class T>
Result<Json> as_json(Result<T> result) {
  if (!result) return fail(std::move(result).error());
  return Json(std::move(*result));
}

void list_printers(shell::Invoke& call) { answer(call.responder, platform::list_printers()); }

void get_machine_id(shell::Invoke& call) { answer(call.responder, as_json(platform::get_machine_id())); }

void get_device_name(shell::Invoke& call) { answer(call.responder, as_json(platform::get_device_name())); }

void open_external_url(shell::Invoke& call) {
  auto url = required_string(call.command, call.payload, "url");
  if (!url) return call.responder.reject(std::move(url).error());
  Status opened = platform::open_external_url(*url);
  if (!opened) return call.responder.reject(std::move(opened).error());
  call.responder.resolve(nullptr);
}

// The paper the page was laid out for. WebKitGTK ignores CSS @page sizes, so
// the page passes them; without them the page prints on A4. The sizes' own
// rule is the print's (platform::check_paper_size).
Result<std::optional<platform::PaperSize>> read_paper(const shell::Invoke& call) {
  auto width = optional_number(call.command, call.payload, "pageWidthMm");
  if (!width) return fail(std::move(width).error());
  auto height = optional_number(call.command, call.payload, "pageHeightMm");
  if (!height) return fail(std::move(height).error());
  if (width->has_value() != height->has_value())
    return fail("pageWidthMm and pageHeightMm must be given together.");
  if (!*width) return std::optional<platform::PaperSize>();
  return std::optional<platform::PaperSize>(platform::PaperSize{**width, **height});
}

void print_current_webview(shell::Invoke& call) {
  // The window is the calling one, never a key the page sends.
  WebKitWebView* view = shell::native_web_view(call.caller);
  if (view == nullptr)
    return call.responder.reject("The calling web view is not the main content of a window.");
  auto paper = read_paper(call);
  if (!paper) return call.responder.reject(std::move(paper).error());
  auto responder = std::make_shared<shell::Responder>(std::move(call.responder));
  shell::print_web_view(view, *paper, [responder](Status printed) {
    if (printed)
      responder->resolve(nullptr);
    else
      responder->reject(std::move(printed).error());
  });
}

struct QuickCommand {
  std::string_view name;
  void (*run)(shell::Invoke&);
};

constexpr std::array<QuickCommand, 5> QUICK_COMMANDS = {{
    {"list_printers", list_printers},
    {"get_machine_id", get_machine_id},
    {"get_device_name", get_device_name},
    {"open_external_url", open_external_url},
    {"print_current_webview", print_current_webview},
}};

}  // namespace

bool dispatch_command(shell::Invoke& call) {
  for (const QuickCommand& command : QUICK_COMMANDS) {
    if (call.command == command.name) {
      command.run(call);
      return true;
    }
  }
  for (std::string_view name : HOST_COMMANDS) {
    if (call.command == name) {
      // The whole call, responder included, moves into the task; it answers
      // when the host command ends.
      auto task = std::make_shared<shell::Invoke>(std::move(call));
      task->app.spawn([task] { run_host_command(*task); });
      return true;
    }
  }
  return false;
}

}  // namespace vellumo::app
