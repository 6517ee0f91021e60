/*
 * Checks a URL, then hands it to xdg-open in a process of its own. The launcher is a parameter of
 * open_external_url_with, so the check and the error wording stay the same whichever launcher is
 * used.
 */
#include "platform/open_url.hpp"

#include <glib.h>

#include "platform/native_commands.hpp"
#include "platform/url_rule.hpp"

namespace vellumo::platform {

Status open_external_url_with(std::string_view url, const DetachedLauncher& launch) {
  if (Status ok = check_openable_url(url); !ok) return ok;
  Status launched = launch({"xdg-open", std::string(url)});
  if (!launched) return fail("Failed to open browser: " + launched.error().message);
  return {};
}

Status spawn_detached(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  // The pointers borrow the strings in argv, which outlive the call. The URL stays a single
  // argument that no shell splits on its way to the program.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  GError* error = nullptr;
  // Success means only that the child started; its exit status is not seen. Without
  // G_SPAWN_DO_NOT_REAP_CHILD, GLib reaps the child itself, so no process id is kept.
  const gboolean ok = g_spawn_async(nullptr, args.data(), nullptr,
                                    static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDIN_FROM_DEV_NULL),
                                    nullptr, nullptr, nullptr, &error);
  if (!ok) {
    std::string message = error ? error->message : "unknown error";
    g_clear_error(&error);
    return fail(std::move(message));
  }
  return {};
}

Status open_external_url(std::string_view url) { return open_external_url_with(url, spawn_detached); }

}  // namespace vellumo::platform
