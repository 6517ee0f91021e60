/*
 * Builds the printer-list answer from a finished PowerShell run; it starts no process itself. One
 * function supplies the command line, and printer_list_from_powershell takes the resulting
 * ChildResult through three gates: did it launch, did it exit with 0, does its output parse. The
 * parsed entries then go to printer_list_json with the Windows note. No state is kept between
 * calls.
 */
#include "platform/windows_printers.hpp"

#include <cstdio>

#include "platform/text.hpp"

namespace vellumo::platform::windows {

std::vector<std::string> powershell_argv() {
  return {"powershell", "-NoProfile", "-NonInteractive", "-Command", std::string(POWERSHELL_PRINTER_SCRIPT)};
}

std::string exit_status_text(std::uint32_t code) {
  // In decimal, 0xc0000005 would read 3221225477. The longest hex text is ten characters plus the
  // terminator, so 16 bytes are enough.
  if (code & 0x80000000u) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%x", static_cast<unsigned>(code));
    return std::string("exit code: ") + hex;
  }
  return "exit code: " + std::to_string(code);
}

std::optional<PrinterInfo> parse_printer_entry(const nlohmann::json& value) {
  if (!value.is_object()) return std::nullopt;
  const auto name = value.find("name");
  if (name == value.end() || !name->is_string()) return std::nullopt;
  auto text = [&](const char* key) -> std::optional<std::string> {
    const auto it = value.find(key);
    if (it == value.end() || !it->is_string()) return std::nullopt;
    std::string s = it->get<std::string>();
    // An empty text counts as absent, so a status the script casts from null to "" ends up as
    // nullopt.
    if (s.empty()) return std::nullopt;
    return s;
  };
  PrinterInfo p;
  p.name = name->get<std::string>();
  const auto is_default = value.find("isDefault");
  p.is_default = is_default != value.end() && is_default->is_boolean() && is_default->get<bool>();
  p.status = text("status");
  p.paper_size = text("paperSize");
  return p;
}

Result<std::vector<PrinterInfo>> parse_printer_output(std::string_view stdout_bytes) {
  if (auto bad = utf8_error(stdout_bytes)) return fail("Failed to decode powershell output: " + *bad);
  const std::string_view text = trim_unicode(stdout_bytes);
  std::vector<PrinterInfo> printers;
  // Blank output must return here, because the JSON parser throws on empty text.
  if (text.empty()) return printers;
  nlohmann::json value;
  try {
    value = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    return fail(e.what());
  }
  if (value.is_object()) {
    if (auto p = parse_printer_entry(value)) printers.push_back(std::move(*p));
  } else if (value.is_array()) {
    for (const auto& element : value) {
      // Unusable elements are skipped without failing the list: three elements, one lacking a
      // name, give two printers.
      if (auto p = parse_printer_entry(element)) printers.push_back(std::move(*p));
    }
  }
  return printers;
}

Result<nlohmann::ordered_json> printer_list_from_powershell(const ChildResult& powershell) {
  if (!powershell) return fail("Failed to run powershell: " + powershell.error().message);
  if (powershell->exit_code != 0) {
    const std::string err = decode_utf8_lossy(powershell->stderr_bytes);
    const std::string out = decode_utf8_lossy(powershell->stdout_bytes);
    // detail only views err or out, so both strings must outlive it. Standard output is the
    // fallback when standard error is blank.
    std::string_view detail = trim_unicode(err);
    if (detail.empty()) detail = trim_unicode(out);
    std::string message = "powershell exited with status " + exit_status_text(powershell->exit_code);
    if (!detail.empty()) message += ": " + std::string(detail);
    return fail(std::move(message));
  }
  auto printers = parse_printer_output(powershell->stdout_bytes);
  if (!printers) return fail(printers.error());
  return printer_list_json("Windows", *printers, WINDOWS_PRINTER_NOTE);
}

}  // namespace vellumo::platform::windows
