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
// every connection attempt, and GTK, its accessibility bridge and WebKit make
// three of them while the window and the web view are set up, each a fork of
// this process and a search of PATH for "dbus-launch", waited for on the main
// thread before the web process is even launched. Where no means exists the
// attempts can only fail; the address "disabled:" makes both libraries fail at
// once instead, with no child process. Anything that could reach a bus is left
// as it is. Call before GTK starts; it changes this process's environment.
void skip_session_bus_autolaunch_when_unreachable();

// The address set when no session bus is reachable.
inline constexpr std::string_view NO_SESSION_BUS = "disabled:";

}  // namespace vellumo::shell
