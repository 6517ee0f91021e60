#pragma once

// Reading command arguments out of a call's payload. Each command decodes its
// arguments once into a struct; a failure is the argument error text the page
// receives: "invalid args `key` for command `name`: <reason>".

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/result.hpp"
#include "platform/print_paper.hpp"
#include "shell/invoke.hpp"

namespace vellumo::app {

// Describes a JSON value as the reason of a type error names it:
// "integer `5`", "string \"x\"", "map", "sequence", "null", …
std::string describe_json_value(const nlohmann::json& value);

std::string argument_error(std::string_view command, std::string_view key, std::string_view reason);

// A required text: absent → "command <name> missing required key <key>";
// another type → "invalid type: <value>, expected a string".
Result<std::string> required_string(std::string_view command, const shell::Payload& payload, std::string_view key);

// An optional boolean: absent or null → nullopt.
Result<std::optional<bool>> optional_bool(std::string_view command, const shell::Payload& payload,
                                          std::string_view key);

// An optional number: absent or null → nullopt.
Result<std::optional<double>> optional_number(std::string_view command, const shell::Payload& payload,
                                              std::string_view key);

// The commands' arguments, each decoded in one call.

// open_external_url: the address to open.
struct OpenUrlArgs {
  std::string url;
};
Result<OpenUrlArgs> decode_open_url_args(std::string_view command, const shell::Payload& payload);

// print_current_webview: the paper the page was laid out for. WebKitGTK
// ignores CSS @page sizes, so the page passes them ("pageWidthMm",
// "pageHeightMm", both or neither); without them the page prints on A4. The
// sizes' own rule is the print's (platform::check_paper_size).
struct PrintArgs {
  std::optional<platform::PaperSize> paper;
};
Result<PrintArgs> decode_print_args(std::string_view command, const shell::Payload& payload);

// start_private_server: "lanAccess", off when absent or null.
struct StartHostArgs {
  bool lan_access = false;
};
Result<StartHostArgs> decode_start_host_args(std::string_view command, const shell::Payload& payload);

}  // namespace vellumo::app
