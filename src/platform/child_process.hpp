#pragma once

// What running a child process to its end gives: the Windows commands read
// the system through tools (reg, hostname, powershell), and their handling of
// the outcome is kept pure so it is tested from captured output.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/result.hpp"

namespace vellumo::platform {

struct ChildExit {
  std::uint32_t exit_code = 0;  // 0 is success
  std::string stdout_bytes;
  std::string stderr_bytes;
};

// Fails with the system's error text when the child cannot be started.
using ChildResult = Result<ChildExit>;

// Runs argv[0] with the other arguments, no standard input, both streams
// captured, and waits for it.
using ChildRunner = std::function<ChildResult(const std::vector<std::string>& argv)>;

}  // namespace vellumo::platform
