#pragma once

// Puts a verified package in place of the installed executable: written to a
// temporary file beside it (same file system), given the executable's mode,
// synced, and renamed over it in one step, so the executable is always either
// the old program or the whole new one.

#include <cstdint>
#include <filesystem>
#include <span>

#include "common/result.hpp"

namespace vellumo::shell::updater {

Status install_executable(const std::filesystem::path& target, std::span<const std::uint8_t> package);

// The running program's own file, resolved once at start: after an install
// /proc/self/exe names the replaced file, no longer on disk.
Result<std::filesystem::path> running_executable();

}  // namespace vellumo::shell::updater
