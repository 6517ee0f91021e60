#pragma once

#include <string_view>

namespace vellumo::shell {

// The ways a process started without DBUS_SESSION_BUS_ADDRESS can still reach
// a session bus: the per-user bus socket in $XDG_RUNTIME_DIR, or autolaunch,
// which runs the "dbus-launch" program.
struct SessionBusMeans {
  bool address_set = false;      // DBUS_SESSION_BUS_ADDRESS is set and not empty
  bool user_bus_socket = false;  // $XDG_RUNTIME_DIR/bus exists
  bool launcher = false;         // a "dbus-launch" program is installed
};

// Reads the means from the values of DBUS_SESSION_BUS_ADDRESS, XDG_RUNTIME_DIR
// and PATH (each may be null) and the file system. libdbus also looks for the
// launcher in its own directory, /usr/bin, before PATH.
SessionBusMeans session_bus_means(const char* address, const char* runtime_dir, const char* path);

// Without a session bus address, GIO and libdbus try to autolaunch a bus on
// every connection attempt. Measured under Xvfb: three attempts, one from GIO
// while GTK starts and two from libdbus while the web view is created and its
// web process launched, each a fork of this process and a search of PATH for
// "dbus-launch", waited for on the main thread before the web process exists.
// On a loaded machine they put 100-170 ms between start and launch. Where no
// means exists the attempts can only fail; the address "disabled:" makes both
// libraries fail at once instead, with no child process. Anything that could
// reach a bus is left as it is. Call before GTK starts; it changes this
// process's environment.
void skip_session_bus_autolaunch_when_unreachable();

// The address set when no session bus is reachable.
inline constexpr std::string_view NO_SESSION_BUS = "disabled:";

}  // namespace vellumo::shell
