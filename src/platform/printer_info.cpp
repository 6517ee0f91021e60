/*
 * Builds the JSON of a printer list, nesting one object per printer beside the platform and the
 * note. ordered_json keeps insertion order, so the order of the assignments is the order of the
 * output.
 */
#include "platform/printer_info.hpp"

namespace vellumo::platform {

namespace {
// Absent text becomes an explicit null, so the key stays present; a present but empty string stays
// "".
nlohmann::ordered_json text_or_null(const std::optional<std::string>& text) {
  return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
}
}  // namespace

nlohmann::ordered_json to_json(const PrinterInfo& printer) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j["name"] = printer.name;
  j["isDefault"] = printer.is_default;
  j["status"] = text_or_null(printer.status);
  j["paperSize"] = text_or_null(printer.paper_size);
  return j;
}

nlohmann::ordered_json printer_list_json(std::string_view platform, const std::vector<PrinterInfo>& printers,
                                         std::string_view note) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const PrinterInfo& p : printers) list.push_back(to_json(p));
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j["platform"] = platform;
  j["printers"] = std::move(list);
  j["notes"] = nlohmann::ordered_json::array({note});
  return j;
}

}  // namespace vellumo::platform
