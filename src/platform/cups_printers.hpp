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
// default "media" as people name it ("iso_a4_210x297mm" → "A4, 210 × 297 mm";
// else null).
PrinterInfo map_cups_destination(const CupsDestination& dest);

// Why CUPS could not be asked: the print service is not running (nothing
// answers on its socket or port), or it refused with `detail`.
struct CupsLookupFailure {
  bool service_unavailable = false;
  std::string detail;
};

inline constexpr std::string_view PRINT_SERVICE_NOT_RUNNING =
    "Failed to list printers: the printing service (CUPS) is not running on this computer. Start it, then press "
    "Refresh.";

// `failure` is set when CUPS found no destination because it could not be
// asked: that is an error, not an empty list. A service that is not running
// is said in words; the system's own text for it ("Bad file descriptor",
// "Connection refused") says nothing to the user.
Result<nlohmann::ordered_json> printer_list_from_cups(const std::vector<CupsDestination>& dests,
                                                      const std::optional<CupsLookupFailure>& failure);

}  // namespace vellumo::platform
