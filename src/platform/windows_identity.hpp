#pragma once

// The Windows forms of get_machine_id and get_device_name, as pure functions
// of what the tools print, so their behaviour is pinned down and tested on any
// machine. A Windows build runs the tools and hands the outcome in here.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "platform/child_process.hpp"

namespace vellumo::platform::windows {

// reg query HKLM\SOFTWARE\Microsoft\Cryptography /v MachineGuid
std::vector<std::string> reg_query_machine_guid_argv();

// "win-" + the last word of the first line containing "MachineGuid" whose
// last word is at least 8 bytes; nullopt when no line qualifies. Lines end in
// LF or CRLF; a last line without LF counts.
std::optional<std::string> parse_reg_query_output(std::string_view stdout_text);

// The whole command from reg's outcome: start failure, exit status, parse.
Result<std::string> machine_id_from_reg(const ChildResult& reg);

// COMPUTERNAME (raw bytes, nullopt when unset) trimmed when it is valid UTF-8
// and not blank; otherwise `hostname` is run through `run` and its output
// trimmed. `run` is not called when COMPUTERNAME answers.
Result<std::string> device_name(const std::optional<std::string>& computername, const ChildRunner& run);

}  // namespace vellumo::platform::windows
