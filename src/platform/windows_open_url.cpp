/*
 * Wraps the URL in quotes after replacing inner ones, so that a"b becomes "a%22b" and stays one
 * quoted argument.
 */
#include "platform/windows_open_url.hpp"

namespace vellumo::platform::windows {

std::vector<std::string> cmd_start_arguments(std::string_view url) {
  std::string quoted = "\"";
  for (const char c : url) {
    if (c == '"') {
      quoted += "%22";
    } else {
      quoted += c;
    }
  }
  quoted += '"';
  return {"/C", "start", "\"\"", std::move(quoted)};
}

}  // namespace vellumo::platform::windows
