#include "app/command_args.hpp"

namespace vellumo::app {

namespace {

// The value under `key`, or null when the payload is raw bytes, not an
// object, or lacks the key.
const nlohmann::json* find_key(const shell::Payload& payload, std::string_view key) {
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
  if (!value->is_string()) return fail(argument_error(command, key, type_reason(*value, "a string")));
  return value->get<std::string>();
}

Result<std::optional<bool>> optional_bool(std::string_view command, const shell::Payload& payload,
                                          std::string_view key) {
  if (payload.raw) return fail(argument_error(command, key, missing_reason(command, payload, key)));
  const nlohmann::json* value = find_key(payload, key);
  if (value == nullptr || value->is_null()) return std::optional<bool>();
  if (!value->is_boolean()) return fail(argument_error(command, key, type_reason(*value, "a boolean")));
  return std::optional<bool>(value->get<bool>());
}

Result<std::optional<double>> optional_number(std::string_view command, const shell::Payload& payload,
                                              std::string_view key) {
  if (payload.raw) return fail(argument_error(command, key, missing_reason(command, payload, key)));
  const nlohmann::json* value = find_key(payload, key);
  if (value == nullptr || value->is_null()) return std::optional<double>();
  if (!value->is_number()) return fail(argument_error(command, key, type_reason(*value, "a number")));
  return std::optional<double>(value->get<double>());
}

}  // namespace vellumo::app
