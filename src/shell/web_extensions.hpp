#pragma once

#include <filesystem>
#include <optional>

namespace vellumo::shell {

// The directory of the web process's own extension for the executable at
// `executable`: web-extensions/ beside it (the build tree), else
// ../lib/<executable's name>/web-extensions/ (an installed layout such as
// /usr/bin + /usr/lib). Nothing when neither exists: the app then runs
// without it.
std::optional<std::filesystem::path> web_extensions_directory(const std::filesystem::path& executable);

}  // namespace vellumo::shell
