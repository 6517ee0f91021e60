#pragma once

// get_device_name on Linux: the host name, trimmed.

#include <string>
#include <string_view>

#include "common/result.hpp"

namespace vellumo::platform {

// Trimmed by Unicode White_Space (invalid bytes replaced first);
// "Device name was empty." when nothing remains.
Result<std::string> device_name_from_hostname(std::string_view raw);

}  // namespace vellumo::platform
