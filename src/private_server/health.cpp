/*
 * Runs the database check on every request and builds the reply from its outcome; a returned error
 * and a thrown exception both end as a plain-text 503.
 */
#include "private_server/health.hpp"

#include <chrono>
#include <cstdint>
#include <exception>
#include <string>

#include <nlohmann/json.hpp>

#include "private_server/database/resource_store.hpp"

namespace vellumo::server {
namespace {

api::RawReply plain_failure(std::string text) {
  return api::RawReply{503, "text/plain; charset=utf-8", std::move(text)};
}

}  // namespace

api::Reply handle_health(const api::RouteContext& context) {
  try {
    auto version = db::check_database_health(*context.state.database);
    if (!version) return plain_failure(version.error().message);
    auto elapsed = std::chrono::steady_clock::now() - *context.state.started_at;
    // Truncates to whole seconds: 59.9 s after the start still reads 59.
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
    // Keeps the keys in the order they are inserted below; nlohmann::json would sort them by name.
    nlohmann::ordered_json status;
    status["status"] = "ok";
    status["service"] = "vellumo-private-host";
    status["deploymentMode"] = "private";
    status["schemaVersion"] = static_cast<std::int64_t>(*version);
    status["uptimeSeconds"] = static_cast<std::uint64_t>(seconds < 0 ? 0 : seconds);
    return api::RawReply{200, "application/json", status.dump()};
  } catch (const std::exception& e) {
    // The prefix tells an exception from an error the check returned, whose message goes out
    // unchanged.
    return plain_failure(std::string("Private database health task failed: ") + e.what());
  }
}

}  // namespace vellumo::server
