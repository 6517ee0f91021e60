#pragma once

// list_printers on Linux: the destinations CUPS knows. The mapping from
// destination records is pure so it is tested without a print server.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/result.hpp"
#include "platform/printer_info.hpp"

namespace vellumo::platform {

inline constexpr std::string_view LINUX_PRINTER_NOTE =
    "Printing uses the system print dialog. This panel lists printers visible to CUPS and each "
    "printer's configured paper size.";

// A copy of one cups_dest_t.
struct CupsDestination {
  std::string name;
  std::optional<std::string> instance;
  bool is_default = false;
  std::vector<std::pair<std::string, std::string>> options;
};

// name ("queue/instance" for an instance, as lp names it), the default flag,
// "printer-state" 3/4/5 as "Idle"/"Printing"/"Stopped" (else null), the
// default "media" (e.g. "iso_a4_210x297mm", else null).
PrinterInfo map_cups_destination(const CupsDestination& dest);

// `lookup_error` is set when CUPS found no destination because it could not
// be asked (no server, refused): that is an error, not an empty list.
Result<nlohmann::ordered_json> printer_list_from_cups(const std::vector<CupsDestination>& dests,
                                                      const std::optional<std::string>& lookup_error);

}  // namespace vellumo::platform
