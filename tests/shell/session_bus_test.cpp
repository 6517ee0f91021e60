/*
 * Runs the session bus decision against a prepared environment and compares the bus address
 * variable afterwards. The fixture saves the variables, creates a scratch directory with `run` and
 * `bin` inside, and puts everything back at the end. Each table row then decides whether an
 * address, a bus socket or a launcher exists. The process environment is shared state, so these
 * cases must not run beside other threads that read it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "shell/session_bus.hpp"

namespace fs = std::filesystem;
using vellumo::shell::skip_session_bus_autolaunch_when_unreachable;

namespace {

// Keeps an unset variable (no value) apart from one set to an empty string, a difference the
// expected results depend on.
std::optional<std::string> env(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::nullopt : std::optional<std::string>(value);
}

void put_env(const char* name, const std::optional<std::string>& value) {
  if (value)
    setenv(name, value->c_str(), 1);
  else
    unsetenv(name);
}

// The three variables the decision reads, restored after each case.
class SessionBusEnvironment : public ::testing::Test {
 protected:
  void SetUp() override {
    // A launcher in a system directory would be found even without PATH, and the last test expects
    // that none is there.
    if (fs::exists("/usr/bin/dbus-launch") || fs::exists("/bin/dbus-launch")) GTEST_SKIP() << "a launcher is installed";
    root_ = fs::temp_directory_path() / ("vellumo-session-bus-" + std::to_string(getpid()));
    fs::create_directories(root_ / "run");
    fs::create_directories(root_ / "bin");
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) put_env(name, value);
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  fs::path root_;

 private:
  // Filled while the fixture is constructed, before SetUp or a test body can change a variable, so
  // TearDown restores the values from before the test.
  std::pair<const char*, std::optional<std::string>> saved_[3] = {
      {"DBUS_SESSION_BUS_ADDRESS", env("DBUS_SESSION_BUS_ADDRESS")},
      {"XDG_RUNTIME_DIR", env("XDG_RUNTIME_DIR")},
      {"PATH", env("PATH")},
  };
};

void write_file(const fs::path& file, mode_t mode) {
  std::ofstream(file) << "#!/bin/sh\nexit 1\n";
  chmod(file.c_str(), mode);
}

struct Case {
  const char* name;
  std::optional<std::string> address;
  bool bus_socket;
  std::optional<mode_t> launcher;  // a "dbus-launch" on PATH, with this mode
  std::optional<std::string> expected_address;
};

TEST_F(SessionBusEnvironment, OnlyAnUnreachableBusIsMarkedDisabled) {
  const Case cases[] = {
      {"an address is kept", "unix:path=/run/user/0/bus", false, std::nullopt, "unix:path=/run/user/0/bus"},
      {"the user bus socket is left to the libraries", std::nullopt, true, std::nullopt, std::nullopt},
      {"an installed launcher may still autolaunch", std::nullopt, false, 0755, std::nullopt},
      {"a launcher that cannot run counts for nothing", std::nullopt, false, 0644, "disabled:"},
      {"no means at all", std::nullopt, false, std::nullopt, "disabled:"},
      {"an empty address is no address", "", false, std::nullopt, "disabled:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Files left by the previous row would otherwise count as a bus or launcher for this one.
    fs::remove(root_ / "run" / "bus");
    fs::remove(root_ / "bin" / "dbus-launch");
    // A plain file is enough for this case; nothing listens on it.
    if (c.bus_socket) write_file(root_ / "run" / "bus", 0600);
    if (c.launcher) write_file(root_ / "bin" / "dbus-launch", *c.launcher);
    put_env("DBUS_SESSION_BUS_ADDRESS", c.address);
    put_env("XDG_RUNTIME_DIR", (root_ / "run").string());
    // The first entry does not exist, so the search has to go on to the second to find the
    // launcher.
    put_env("PATH", (root_ / "nowhere").string() + ":" + (root_ / "bin").string());

    skip_session_bus_autolaunch_when_unreachable();

    EXPECT_EQ(env("DBUS_SESSION_BUS_ADDRESS"), c.expected_address);
  }
}

TEST_F(SessionBusEnvironment, NothingSetMeansNoBusWhenTheSystemDirectoriesHaveNoLauncher) {
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  unsetenv("XDG_RUNTIME_DIR");
  unsetenv("PATH");

  skip_session_bus_autolaunch_when_unreachable();

  EXPECT_EQ(env("DBUS_SESSION_BUS_ADDRESS"), std::optional<std::string>("disabled:"));
}

}  // namespace
