#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "shell/web_extensions.hpp"

namespace fs = std::filesystem;
using vellumo::shell::web_extensions_directory;

// Where the web process's extension is found for an executable, by the
// directories that exist around it: the build tree's beside it wins over an
// installed layout's, and with neither the app runs without one.
TEST(WebExtensionsDirectory, BesideTheExecutableThenTheInstalledLayout) {
  const fs::path root = fs::temp_directory_path() / ("vellumo-web-extensions-" + std::to_string(getpid()));
  struct Case {
    const char* name;
    std::vector<const char*> dirs;
    std::optional<const char*> found;
  };
  const std::vector<Case> cases = {
      {"build tree", {"bin/web-extensions"}, "bin/web-extensions"},
      {"installed", {"lib/vellumo/web-extensions"}, "lib/vellumo/web-extensions"},
      {"both", {"bin/web-extensions", "lib/vellumo/web-extensions"}, "bin/web-extensions"},
      {"another program's", {"lib/other/web-extensions"}, std::nullopt},
      {"none", {}, std::nullopt},
  };
  for (const auto& c : cases) {
    fs::remove_all(root);
    fs::create_directories(root / "bin");
    for (const char* dir : c.dirs) fs::create_directories(root / dir);
    const auto found = web_extensions_directory(root / "bin" / "vellumo");
    if (c.found)
      EXPECT_EQ(found, (root / *c.found).lexically_normal()) << c.name;
    else
      EXPECT_EQ(found, std::nullopt) << c.name;
  }
  fs::remove_all(root);
}
