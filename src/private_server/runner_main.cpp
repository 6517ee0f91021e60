// vellumo-private-host: a headless Private host for tests and for running
// the host without the desktop window. One JSON command per line on standard
// input, one JSON answer per line on standard output:
//   {"command":"start_private_server","lanAccess":false}
//   {"command":"stop_private_server"}
//   {"command":"private_server_status"}
// Each answer is the host status or {"error":"…"}. End of input stops the
// host and exits: status 0, or 1 when the last start failed (the host was
// not serving then, so a script that only starts it learns so). Log records
// go to standard error: standard output carries only answers.

#include <iostream>
#include <string>

#include <nlohmann/json.hpp>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "private_server/host_manager.hpp"

namespace {

using nlohmann::json;
using vellumo::server::OrderedJson;

OrderedJson error_answer(const std::string& text) {
  OrderedJson answer;
  answer["error"] = text;
  return answer;
}

std::string type_phrase(const json& value) {
  switch (value.type()) {
    case json::value_t::string: return "string " + value.dump();
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return "integer `" + value.dump() + "`";
    case json::value_t::number_float: return "floating point `" + value.dump() + "`";
    case json::value_t::array: return "sequence";
    case json::value_t::object: return "map";
    default: return value.type_name();
  }
}

// `start_failed`: set by each start, to whether it answered an error.
OrderedJson run_command(vellumo::server::PrivateServerManager& manager, const std::string& line, bool& start_failed) {
  json command = json::parse(line, nullptr, false);
  if (command.is_discarded() || !command.is_object()) return error_answer("A JSON object is required.");
  auto name = command.find("command");
  if (name == command.end() || !name->is_string()) return error_answer("command is required.");
  const std::string& which = name->get_ref<const std::string&>();
  if (which == "start_private_server") {
    bool lan = false;
    if (auto flag = command.find("lanAccess"); flag != command.end() && !flag->is_null()) {
      if (!flag->is_boolean()) {
        return error_answer("invalid args `lanAccess` for command `start_private_server`: invalid type: " +
                            type_phrase(*flag) + ", expected a boolean");
      }
      lan = flag->get<bool>();
    }
    auto status = vellumo::server::start_private_server(manager, lan);
    start_failed = !status;
    if (!status) return error_answer(status.error().message);
    return *status;
  }
  if (which == "stop_private_server") return vellumo::server::stop_private_server(manager);
  if (which == "private_server_status") return vellumo::server::private_server_status(manager);
  return error_answer("Unknown command: " + which);
}

}  // namespace

int main() {
  spdlog::set_default_logger(spdlog::stderr_color_mt("vellumo-private-host"));
  vellumo::server::PrivateServerManager manager;
  std::string line;
  bool start_failed = false;
  while (std::getline(std::cin, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::cout << run_command(manager, line, start_failed).dump(-1, ' ', false, json::error_handler_t::replace)
              << std::endl;
  }
  vellumo::server::stop_private_server(manager);
  return start_failed ? 1 : 0;
}
