/*
 * Builds the path from environment variables alone and touches no disk, so the directory returned
 * may not exist yet.
 */
#include "private_server/data_directory.hpp"

#include <cstdlib>

#include "common/configured_identity.hpp"

namespace vellumo::server {

Result<std::filesystem::path> app_data_directory() {
  std::filesystem::path base;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // An empty or relative value counts as unset and falls through to HOME.
  if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return fail("HOME is not set.");
    base = std::filesystem::path(home) / ".local" / "share";
  }
  return base / std::string(APP_IDENTIFIER);
}

}  // namespace vellumo::server
