/*
 * Finds out from environment values and the file system whether a session bus could be reached,
 * and writes NO_SESSION_BUS into the process's environment when none of the three means exists.
 * The probing takes the values as arguments; only the last function reads or changes the
 * environment.
 */
#include "shell/session_bus.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace vellumo::shell {

namespace {

bool is_set(const char* value) { return value != nullptr && *value != '\0'; }

bool executable(const std::filesystem::path& file) {
  std::error_code ec;
  // The error_code overload makes a missing or unreachable file answer false instead of throwing.
  // The file type is tested as well because a directory can pass X_OK.
  return std::filesystem::is_regular_file(file, ec) && access(file.c_str(), X_OK) == 0;
}

bool launcher_installed(std::string_view path) {
  if (executable("/usr/bin/dbus-launch")) return true;
  while (!path.empty()) {
    const std::size_t colon = path.find(':');
    // Without a further colon, npos makes this the whole rest: "/a::/b" gives /a, an empty entry
    // and /b.
    const std::string_view dir = path.substr(0, colon);
    // An empty entry is the current directory, as execvp takes it.
    if (executable(std::filesystem::path(dir.empty() ? "." : std::string(dir)) / "dbus-launch")) return true;
    if (colon == std::string_view::npos) break;
    path.remove_prefix(colon + 1);
  }
  return false;
}

}  // namespace

SessionBusMeans session_bus_means(const char* address, const char* runtime_dir, const char* path) {
  SessionBusMeans means;
  means.address_set = is_set(address);
  if (is_set(runtime_dir)) {
    std::error_code ec;
    means.user_bus_socket = std::filesystem::exists(std::filesystem::path(runtime_dir) / "bus", ec);
  }
  // Without PATH, execvp and GLib search the system default.
  means.launcher = launcher_installed(path != nullptr ? path : "/bin:/usr/bin");
  return means;
}

void skip_session_bus_autolaunch_when_unreachable() {
  const SessionBusMeans means = session_bus_means(std::getenv("DBUS_SESSION_BUS_ADDRESS"),
                                                  std::getenv("XDG_RUNTIME_DIR"), std::getenv("PATH"));
  if (means.address_set || means.user_bus_socket || means.launcher) return;
  // Overwriting matters for a variable that is set but empty, which is_set counts as absent.
  setenv("DBUS_SESSION_BUS_ADDRESS", std::string(NO_SESSION_BUS).c_str(), 1);
}

}  // namespace vellumo::shell
