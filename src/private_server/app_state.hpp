#pragma once

// The state every request of the Private host reads (the router's). Built
// once per start of the host and never written afterwards, so requests
// share it without a lock.

#include <chrono>
#include <filesystem>
#include <memory>

#include "private_server/api/rules/pairing_code.hpp"
#include "private_server/database/private_database.hpp"

namespace vellumo::server {

inline constexpr unsigned short PRIVATE_HOST_PORT = 3584;

struct AppState {
  std::filesystem::path assets_dir;
  db::DatabaseHandle database;
  // Taken when the host starts, after its listener is bound; the health
  // check reads it for uptimeSeconds.
  std::shared_ptr<const std::chrono::steady_clock::time_point> started_at;
  // The running host's pairing code: one keeper per start, shared by every
  // copy of the state (the only part of it that changes while it runs).
  std::shared_ptr<api::PairingCode> pairing = std::make_shared<api::PairingCode>();
};

}  // namespace vellumo::server
