#pragma once

// A host with its own device provisioned, and short forms of the requests the
// route tables send. Requests come from the host's own device unless a test
// says otherwise.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host_fixture.hpp"
#include "private_server/database/resource_store.hpp"

namespace vellumo::test {

inline constexpr const char* HOST_DEVICE = "host-device-1";

// The "id" of each record of a listed array, in order ("" where none).
inline std::vector<std::string> ids_of(const nlohmann::json& list) {
  std::vector<std::string> ids;
  for (const auto& record : list) ids.push_back(record.value("id", std::string()));
  return ids;
}

class RouteHost {
 public:
  RouteHost() {
    auto written = db::write_host_account(*host.database(), nlohmann::json{{"deviceId", HOST_DEVICE}});
    if (!written) throw std::runtime_error(written.error());
  }

  HttpResponse send(const std::string& method, const std::string& target, const std::string& body = {}) const {
    auto request = body.empty() && method == "GET" ? HttpRequest::get(target) : HttpRequest::json(method, target, body);
    return host.request(request.header("X-Device-Id", HOST_DEVICE));
  }
  HttpResponse get(const std::string& target) const { return send("GET", target); }
  // The JSON answer of a request that must succeed.
  nlohmann::json ok(const std::string& method, const std::string& target, const nlohmann::json& body) const {
    auto res = send(method, target, body.dump());
    EXPECT_EQ(res.status, 200u) << method << " " << target << ": " << res.body;
    return res.status == 200 ? res.json() : nlohmann::json();
  }
  nlohmann::json list(const std::string& target) const {
    auto res = get(target);
    EXPECT_EQ(res.status, 200u) << target << ": " << res.body;
    return res.status == 200 ? res.json() : nlohmann::json();
  }

  HostFixture host;
};

}  // namespace vellumo::test
