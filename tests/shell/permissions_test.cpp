/*
 * Exercises the checks that decide whether a page may call a command: matching window labels
 * against globs, recognising the shell's own origin, splitting a plugin key and admitting
 * application commands. The functions are called directly on literal inputs, so no window, page or
 * generated context is needed. Refusals are compared by their full message, which makes the
 * wording part of what is tested.
 */
#include <gtest/gtest.h>

#include "shell/permissions.hpp"

using vellumo::shell::GlobPattern;

// A pattern has to cover the whole label: "ma*n" matches "main" but not "mainx". A star also
// matches nothing at all, while a question mark needs exactly one character, so "m?in" rejects
// "min".
TEST(GlobPattern, MatchesWindowLabels) {
  struct Case {
    const char* pattern;
    const char* label;
    bool matches;
  } cases[] = {
      {"main", "main", true},     {"main", "main2", false},  {"main", "Main", false}, {"*", "anything", true},
      {"*", "", true},            {"ma*", "main", true},     {"ma*n", "main", true},  {"ma*n", "mainx", false},
      {"m?in", "main", true},     {"m?in", "min", false},    {"[a-m]ain", "main", true},
      {"[!m]ain", "main", false}, {"[!m]ain", "rain", true}, {"\\*", "*", true},      {"\\*", "a", false},
      {"*-[0-9]", "print-7", true}, {"*-[0-9]", "print-x", false},
  };
  for (const Case& c : cases) {
    auto glob = GlobPattern::compile(c.pattern);
    ASSERT_TRUE(glob) << c.pattern;
    EXPECT_EQ(glob->matches(c.label), c.matches) << c.pattern << " ~ " << c.label;
  }
}

TEST(GlobPattern, RefusesPatternsThatDoNotCompile) {
  // Two of these open a character class and never close it; the other ends in a backslash with
  // nothing left to escape.
  for (const char* pattern : {"[main", "main\\", "[!"}) EXPECT_FALSE(GlobPattern::compile(pattern)) << pattern;
}

// The host must end right after "localhost", with the end of the text, a slash or a question mark.
// A plain prefix comparison would wrongly accept "localhostx".
TEST(LocalPage, OnlyTheShellsOwnOriginIsLocal) {
  struct Case {
    const char* uri;
    bool local;
  } cases[] = {
      {"velum://localhost/index.html", true},
      {"velum://localhost", true},
      {"velum://localhost/", true},
      {"velum://localhost?x", true},
      {"velum://localhost.evil.example/index.html", false},
      {"velum://localhostx/", false},
      {"velum://other/index.html", false},
      {"https://velum.localhost/", false},
      {"file:///tmp/index.html", false},
      {"about:blank", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(vellumo::shell::is_local_page(c.uri), c.local) << c.uri;
}

TEST(PluginCommand, SplitsPluginAndCommandNames) {
  std::string_view plugin, name;
  ASSERT_TRUE(vellumo::shell::split_plugin_command("plugin:updater|check", plugin, name));
  EXPECT_EQ(plugin, "updater");
  EXPECT_EQ(name, "check");
  // The prefix, the bar and a non-empty name on either side of it are all required.
  for (const char* bad : {"plugin:updater", "plugin:|check", "plugin:updater|", "updater|check", "get_device_name"})
    EXPECT_FALSE(vellumo::shell::split_plugin_command(bad, plugin, name)) << bad;
}

TEST(AppCommandAdmission, OnlyTheMainWindowOnTheLocalOriginMayCall) {
  using vellumo::shell::admit_app_command;
  EXPECT_TRUE(admit_app_command("start_private_server", {"main", true}, "main"));
  auto remote = admit_app_command("start_private_server", {"main", false}, "main");
  ASSERT_FALSE(remote);
  EXPECT_EQ(remote.error().message, "start_private_server not allowed from a page outside the application.");
  auto other = admit_app_command("open_external_url", {"popup", true}, "main");
  ASSERT_FALSE(other);
  EXPECT_EQ(other.error().message, "open_external_url not allowed in window \"popup\".");
}
