#pragma once

// The bodies of the quick native commands, as this platform answers them.
// The dispatcher decodes arguments and turns these results into replies.
// Main thread only unless a function says otherwise.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/result.hpp"

namespace vellumo::platform {

// get_machine_id: an application-specific, stable identifier of this machine.
Result<std::string> get_machine_id();

// get_device_name: the machine's name as a person would recognise it.
Result<std::string> get_device_name();

// list_printers: the PrinterList object, keys in their fixed order.
Result<nlohmann::ordered_json> list_printers();

// open_external_url: opens an http(s) URL in the default browser without
// waiting for it.
Status open_external_url(std::string_view url);

}  // namespace vellumo::platform
