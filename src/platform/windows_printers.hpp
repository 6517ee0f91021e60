#pragma once

// The Windows form of list_printers: one fixed PowerShell script and the pure
// handling of what it prints.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/result.hpp"
#include "platform/child_process.hpp"
#include "platform/printer_info.hpp"

namespace vellumo::platform::windows {

// Reads every printer and its print configuration and prints them as one
// compact JSON text. A failing Get-Printer fails the script; a failing
// Get-PrintConfiguration leaves that printer's paperSize null.
inline constexpr std::string_view POWERSHELL_PRINTER_SCRIPT =
    "\n"
    "$ErrorActionPreference = 'Stop'\n"
    "$printers = Get-Printer | ForEach-Object {\n"
    "  $config = $null\n"
    "  try {\n"
    "    $config = Get-PrintConfiguration -PrinterName $_.Name -ErrorAction Stop\n"
    "  } catch {}\n"
    "\n"
    "  [pscustomobject]@{\n"
    "    name = $_.Name\n"
    "    isDefault = [bool]$_.Default\n"
    "    status = [string]$_.PrinterStatus\n"
    "    paperSize = if ($config) { [string]$config.PaperSize } else { $null }\n"
    "  }\n"
    "}\n"
    "\n"
    "$printers | ConvertTo-Json -Compress\n";

inline constexpr std::string_view WINDOWS_PRINTER_NOTE =
    "Printing uses the system print dialog. This panel lists printers visible to Windows and each "
    "printer's configured paper size.";

// powershell -NoProfile -NonInteractive -Command <script>
std::vector<std::string> powershell_argv();

// "exit code: 1"; codes with the top bit set (NTSTATUS crashes) in hex:
// "exit code: 0xc0000005".
std::string exit_status_text(std::uint32_t code);

// A PrinterInfo from one element of the script's output, or nullopt when it is
// not an object with a text "name". Texts are taken unchanged.
std::optional<PrinterInfo> parse_printer_entry(const nlohmann::json& value);

// The printers in the script's standard output: strict UTF-8, blank = none,
// a lone object (one printer) or an array; other JSON values = none.
Result<std::vector<PrinterInfo>> parse_printer_output(std::string_view stdout_bytes);

// The whole command from powershell's outcome.
Result<nlohmann::ordered_json> printer_list_from_powershell(const ChildResult& powershell);

}  // namespace vellumo::platform::windows
