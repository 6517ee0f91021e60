#pragma once

#include <filesystem>

#include "common/result.hpp"

namespace vellumo::server {

// The per-user application data directory on Linux: $XDG_DATA_HOME (when set
// to an absolute path, as the XDG rules require) or ~/.local/share, joined
// with the application identifier.
Result<std::filesystem::path> app_data_directory();

}  // namespace vellumo::server
