/*
 * Tries two places relative to the executable and returns the first that is a directory; for
 * /usr/bin/app the second normalises to /usr/lib/app/web-extensions.
 */
#include "shell/web_extensions.hpp"

namespace vellumo::shell {

std::optional<std::filesystem::path> web_extensions_directory(const std::filesystem::path& executable) {
  const std::filesystem::path dir = executable.parent_path();
  for (const auto& candidate : {dir / "web-extensions", dir / ".." / "lib" / executable.filename() / "web-extensions"}) {
    std::error_code ec;
    if (std::filesystem::is_directory(candidate, ec)) return candidate.lexically_normal();
  }
  return std::nullopt;
}

}  // namespace vellumo::shell
