#pragma once

// The Private host's log target. The logger shares the sinks of spdlog's
// default logger (the program installs none of its own), so whatever the
// process configures for spdlog applies here too.

#include <memory>
#include <string_view>

#include <spdlog/logger.h>

namespace vellumo::server {

inline constexpr std::string_view HOST_LOG_TARGET = "app_lib::private_server";

spdlog::logger& host_log();

}  // namespace vellumo::server
