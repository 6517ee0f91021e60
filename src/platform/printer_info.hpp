#pragma once

// One printer as the page's printer panel shows it, and the list around it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace vellumo::platform {

struct PrinterInfo {
  std::string name;
  bool is_default = false;
  std::optional<std::string> status;      // null when unknown or empty
  std::optional<std::string> paper_size;  // null when unknown or empty
};

// Keys in the fixed order the page and old answers use: name, isDefault,
// status, paperSize.
nlohmann::ordered_json to_json(const PrinterInfo& printer);

// PrinterList: platform, printers, notes (exactly one note).
nlohmann::ordered_json printer_list_json(std::string_view platform, const std::vector<PrinterInfo>& printers,
                                         std::string_view note);

}  // namespace vellumo::platform
