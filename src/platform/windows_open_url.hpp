#pragma once

// The Windows form of open_external_url: `cmd /C start "" "<url>"`.
//
// Caution for a Windows build: cmd still expands %NAME% inside double quotes,
// so a URL holding "%PATH%" reaches the browser with the variable's value.
// Launch through the shell API (ShellExecuteW with the URL) instead of the
// command interpreter; this builder stays as the record of the old form.

#include <string>
#include <string_view>
#include <vector>

namespace vellumo::platform::windows {

// cmd's raw arguments, to be joined with single spaces and passed unquoted
// (cmd parses its own command line): "/C", "start", the empty window title
// "\"\"", and the URL with each '"' turned into %22 and the whole in quotes,
// so &, |, <, >, ^ and ; inside it are not operators.
std::vector<std::string> cmd_start_arguments(std::string_view url);

}  // namespace vellumo::platform::windows
