#include "private_server/host_log.hpp"

#include <string>

#include <spdlog/spdlog.h>

namespace vellumo::server {

spdlog::logger& host_log() {
  // Made once, on first use, from the default logger's sinks at that moment.
  static const std::shared_ptr<spdlog::logger> logger = [] {
    std::string name(HOST_LOG_TARGET);
    if (auto existing = spdlog::get(name)) return existing;
    auto base = spdlog::default_logger();
    auto made = std::make_shared<spdlog::logger>(name, base->sinks().begin(), base->sinks().end());
    made->set_level(base->level());
    try {
      spdlog::register_logger(made);
    } catch (const spdlog::spdlog_ex&) {
      if (auto existing = spdlog::get(name)) return existing;
    }
    return made;
  }();
  return *logger;
}

}  // namespace vellumo::server
