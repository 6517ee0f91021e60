#pragma once

// A provisioned Private host for the bank, template, override, payee and
// chequebook route tests: a real host on loopback whose account record names
// HOST_DEVICE, and a caller that speaks as that device.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include "host_fixture.hpp"
#include "private_server/api/rules/safety_password.hpp"
#include "private_server/database/resource_store.hpp"

namespace vellumo::test {

using Json = nlohmann::json;

inline constexpr const char* HOST_DEVICE = "host-device-1";

// A verifier in the host's form for `password` (few iterations: tests only).
inline std::string make_verifier(const std::string& password, const std::string& salt = "salt-1",
                                 std::uint32_t iterations = 1000) {
  const api::Digest key = api::pbkdf2_sha256_block(password, salt, iterations);
  unsigned char encoded[64] = {};
  const int length = EVP_EncodeBlock(encoded, key.data(), static_cast<int>(key.size()));
  return "pbkdf2_sha256$" + std::to_string(iterations) + "$" + salt + "$" +
         std::string(reinterpret_cast<const char*>(encoded), static_cast<std::size_t>(length));
}

// A clock one millisecond further on each time it is read, from a fixed
// instant: list orders that follow save times are then exact.
inline db::MillisClock one_millisecond_per_save() {
  auto next = std::make_shared<std::atomic<std::int64_t>>(1'780'000'000'000);
  return [next] { return next->fetch_add(1); };
}

class CatalogHost {
 public:
  // `account` none: the host has no account record at all.
  explicit CatalogHost(std::optional<Json> account = Json{{"deviceId", HOST_DEVICE}},
                       db::MillisClock clock = db::system_millis)
      : host_({}, std::move(clock)) {
    if (account) set_account(*account);
  }

  void set_account(const Json& account) {
    auto written = db::write_host_account(*host_.database(), account);
    if (!written) throw std::runtime_error(written.error().message);
  }

  // One request as the host's own device; `body` empty sends no body.
  HttpResponse call(const std::string& method, const std::string& target, const std::string& body = {},
                    std::optional<std::string> host_header = std::nullopt,
                    std::optional<std::string> device = std::string(HOST_DEVICE)) const {
    HttpRequest req = body.empty() ? HttpRequest::make(method, target) : HttpRequest::json(method, target, body);
    if (device) req.header("X-Device-Id", *device);
    if (host_header) req.header("Host", *host_header);
    return host_.request(req);
  }
  HttpResponse call(const std::string& method, const std::string& target, const Json& body) const {
    return call(method, target, body.dump());
  }
  HttpResponse call(const std::string& method, const std::string& target, const char* body) const {
    return call(method, target, std::string(body));
  }

  // The answer's JSON, after checking the status.
  Json ok(const HttpResponse& res) const {
    EXPECT_EQ(res.status, 200u) << res.body;
    return res.status == 200 ? res.json() : Json();
  }

  std::optional<Json> stored(const std::string& type, const std::string& id) const {
    auto found = db::get_resource(*host_.database(), type, id);
    if (!found) throw std::runtime_error(found.error().message);
    return *found;
  }
  std::size_t count(const std::string& type, std::optional<std::string> parent = std::nullopt) const {
    std::optional<std::string_view> p;
    if (parent) p = *parent;
    auto list = db::list_resources(*host_.database(), type, p);
    if (!list) throw std::runtime_error(list.error().message);
    return list->size();
  }
  void put(const std::string& type, const std::string& id, const Json& record,
           std::optional<std::string> parent = std::nullopt) const {
    std::optional<std::string_view> p;
    if (parent) p = *parent;
    auto saved = db::save_resource(*host_.database(), type, id, p, record);
    if (!saved) throw std::runtime_error(saved.error().message);
  }

  const HostFixture& fixture() const { return host_; }

 private:
  HostFixture host_;
};

// The "id" of each record of a listed array, in order ("" where none).
inline std::vector<std::string> ids_of(const Json& list) {
  std::vector<std::string> ids;
  for (const auto& record : list) ids.push_back(record.value("id", std::string()));
  return ids;
}

// {"error": message} with no code, as this Part's own refusals answer.
inline Json error_body(const std::string& message) { return Json{{"error", message}}; }

inline bool is_uuid_v4(const Json& value) {
  if (!value.is_string()) return false;
  const std::string& s = value.get_ref<const std::string&>();
  if (s.size() != 36 || s[14] != '4') return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash != (s[i] == '-')) return false;
    if (!dash && !((s[i] >= '0' && s[i] <= '9') || (s[i] >= 'a' && s[i] <= 'f'))) return false;
  }
  return true;
}

}  // namespace vellumo::test
