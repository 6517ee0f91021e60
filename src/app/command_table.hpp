#pragma once

// A table of commands by exact name, as the dispatcher keeps the quick ones
// and host_commands.cpp the Private host's, and the one way a handler turns
// a result into the page's answer.

#include <span>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/result.hpp"
#include "shell/invoke.hpp"

namespace vellumo::app {

struct NamedCommand {
  std::string_view name;
  void (*run)(shell::Invoke&);
};

// The entry of exactly that name, or null.
inline const NamedCommand* find_command(std::span<const NamedCommand> table, std::string_view name) {
  for (const NamedCommand& command : table) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

inline void answer(shell::Responder& responder, Result<nlohmann::ordered_json> result) {
  if (result)
    responder.resolve(std::move(*result));
  else
    responder.reject(std::move(result).error());
}

}  // namespace vellumo::app
