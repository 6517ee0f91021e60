/*
 * Turns a command's JSON payload into a typed argument struct, or into an error text for the page.
 * The decoders at the end read their keys through the required and optional readers and return at
 * the first failure. Those readers look the key up, tell absent from null, test the JSON type and
 * only then convert, so a mismatched type becomes an error text instead of an exception from the
 * conversion. No state is kept between calls.
 */
#include "app/command_args.hpp"

namespace vellumo::app {

namespace {

// The value under `key`, or null when the payload is raw bytes, not an
// object, or lacks the key.
const nlohmann::json* find_key(const shell::Payload& payload, std::string_view key) {
  // The result points into the payload, so it is good only while the payload lives unchanged. A
  // key set to JSON null is found and gives a non-null pointer, which is how callers tell it from
  // an absent key.
  if (payload.raw || !payload.args.is_object()) return nullptr;
  auto it = payload.args.find(std::string(key));
  return it == payload.args.end() ? nullptr : &*it;
}

std::string missing_reason(std::string_view command, const shell::Payload& payload, std::string_view key) {
  if (payload.raw)
    return "command " + std::string(command) + " expected a value for key " + std::string(key) +
           " but the IPC call used a bytes payload";
  return "command " + std::string(command) + " missing required key " + std::string(key);
}

std::string type_reason(const nlohmann::json& value, std::string_view expected) {
  return "invalid type: " + describe_json_value(value) + ", expected " + std::string(expected);
}

// An optional value of the type `is_type` accepts: absent or null → nullopt.
template <class T>
Result<std::optional<T>> optional_value(std::string_view command, const shell::Payload& payload, std::string_view key,
                                        bool (nlohmann::json::*is_type)() const noexcept, std::string_view expected) {
  // Raw bytes fail even though the value is optional: find_key returns null for them, and the call
  // would pass as if the argument had been left out. A JSON payload that is not an object does
  // count as absent.
  if (payload.raw) return fail(argument_error(command, key, missing_reason(command, payload, key)));
  const nlohmann::json* value = find_key(payload, key);
  if (value == nullptr || value->is_null()) return std::optional<T>();
  if (!(value->*is_type)()) return fail(argument_error(command, key, type_reason(*value, expected)));
  return std::optional<T>(value->get<T>());
}

}  // namespace

std::string describe_json_value(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
      return "integer `" + value.dump() + "`";
    case nlohmann::json::value_t::number_float:
      return "floating point `" + value.dump() + "`";
    case nlohmann::json::value_t::string:
      // By default dump throws on invalid UTF-8. The replace handler substitutes such bytes, so
      // describing a bad argument does not itself throw.
      return "string " + value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    case nlohmann::json::value_t::array:
      return "sequence";
    case nlohmann::json::value_t::object:
      return "map";
    default:
      return "value";
  }
}

std::string argument_error(std::string_view command, std::string_view key, std::string_view reason) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: " + std::string(reason);
}

Result<std::string> required_string(std::string_view command, const shell::Payload& payload, std::string_view key) {
  const nlohmann::json* value = find_key(payload, key);
  if (value == nullptr) return fail(argument_error(command, key, missing_reason(command, payload, key)));
  // A null that is present ends here as a type error, "invalid type: null, expected a string", and
  // not as a missing key.
  if (!value->is_string()) return fail(argument_error(command, key, type_reason(*value, "a string")));
  return value->get<std::string>();
}

Result<std::optional<bool>> optional_bool(std::string_view command, const shell::Payload& payload,
                                          std::string_view key) {
  return optional_value<bool>(command, payload, key, &nlohmann::json::is_boolean, "a boolean");
}

Result<std::optional<double>> optional_number(std::string_view command, const shell::Payload& payload,
                                              std::string_view key) {
  // is_number accepts integers as well as floats, so 210 is read as 210.0, while the string "210"
  // is refused.
  return optional_value<double>(command, payload, key, &nlohmann::json::is_number, "a number");
}

Result<OpenUrlArgs> decode_open_url_args(std::string_view command, const shell::Payload& payload) {
  auto url = required_string(command, payload, "url");
  if (!url) return fail(std::move(url).error());
  return OpenUrlArgs{std::move(*url)};
}

Result<PrintArgs> decode_print_args(std::string_view command, const shell::Payload& payload) {
  auto width = optional_number(command, payload, "pageWidthMm");
  if (!width) return fail(std::move(width).error());
  auto height = optional_number(command, payload, "pageHeightMm");
  if (!height) return fail(std::move(height).error());
  // Null counts as not given, so a width of 210 with a null height is refused here. The text
  // concerns two keys and therefore lacks the usual prefix naming one.
  if (width->has_value() != height->has_value()) return fail("pageWidthMm and pageHeightMm must be given together.");
  if (!width->has_value()) return PrintArgs{};
  // The first star unwraps the Result and the second the optional; the checks above guarantee that
  // both hold a value.
  return PrintArgs{platform::PaperSize{**width, **height}};
}

Result<StartHostArgs> decode_start_host_args(std::string_view command, const shell::Payload& payload) {
  auto lan = optional_bool(command, payload, "lanAccess");
  if (!lan) return fail(std::move(lan).error());
  return StartHostArgs{lan->value_or(false)};
}

}  // namespace vellumo::app
