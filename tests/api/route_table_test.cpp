// Who may call each route of the production table: the declarations
// themselves, then the router's guard at work on every guarded route, over
// HTTP from loopback and, for a LAN peer (which a test on loopback cannot
// be), through the guard function the router runs.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "private_server/route_guard.hpp"
#include "private_server/router.hpp"
#include "route_test_support.hpp"

namespace vellumo::test {
namespace {

using nlohmann::json;
using server::Access;
using server::RouteTable;

constexpr const char* NOT_PAIRED =
    R"({"code":"registration_invalid","error":"This workstation is not paired with the Private host."})";
constexpr const char* NOT_LOCAL =
    R"({"error":"The catalog import is accepted only on the machine that runs the Private host."})";
constexpr const char* LAN_WORKSTATION = "ws-lan";

struct Route {
  std::string method;
  std::string path;
  Access access;
  const RouteTable::Method* declared;
};

std::vector<Route> production_routes(const server::Router& router) {
  std::vector<Route> routes;
  for (const auto& entry : router.table->entries()) {
    for (const auto& method : entry.methods) {
      routes.push_back({std::string(server::http::to_string(method.verb)), entry.path, method.access, &method});
    }
  }
  return routes;
}

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// A request that each kind of route's readers let through to the guard: a
// JSON object, a query that every decoder of the table can read, a
// multipart content type.
HttpRequest request_reaching_the_guard(const Route& route) {
  const std::string target = route.path.back() == '/' ? route.path + "x.png" : route.path;
  return std::visit(
      Overloaded{
          [&](const server::JsonRoute&) { return HttpRequest::json(route.method, target, "{}"); },
          [&](const server::QueryRoute&) {
            return HttpRequest::make(route.method, target + "?bankId=b1&templateId=t1&key=tallyquiverpro/banks/b1.png");
          },
          [&](const server::StagedRoute&) {
            return HttpRequest::make(route.method, target, "--b--\r\n")
                .header("Content-Type", "multipart/form-data; boundary=b");
          },
          [&](const auto&) { return HttpRequest::make(route.method, target); },
      },
      route.declared->handler);
}

class RouteTableAccess : public ::testing::Test {
 protected:
  void SetUp() override {
    set_up_host(host);
    auto paired = db::save_resource(*host.database(), "workstation", LAN_WORKSTATION, std::nullopt,
                                    json{{"deviceId", LAN_WORKSTATION}, {"status", "active"}});
    ASSERT_TRUE(paired) << paired.error();
  }

  api::RouteContext context_from(const std::string& peer, const std::string& device) const {
    api::RouteContext context{state, {}, boost::asio::ip::make_address(peer)};
    context.headers.add("Host", "127.0.0.1:3584");
    context.headers.add("X-Device-Id", device);
    return context;
  }

  HostFixture host;
  // What the contexts read; it outlives them.
  const server::AppState state{host.assets_dir(), host.database(), nullptr};
  server::Router router = server::build_private_router(server::AppState{});
};

TEST_F(RouteTableAccess, everyAppRouteIsForWorkstationsAndOnlyTheseFewAreNot) {
  const std::map<std::pair<std::string, std::string>, Access> not_for_workstations = {
      {{"GET", "/health"}, Access::open},
      {{"GET", "/api/private/health"}, Access::open},
      {{"POST", "/api/private/pair"}, Access::open},
      {{"GET", "/assets/"}, Access::open},
      {{"POST", "/api/private/catalog-import"}, Access::host_machine},
      {{"GET", "/api/private/pairing-code"}, Access::host_device},
  };
  std::size_t app_routes = 0;
  for (const Route& route : production_routes(router)) {
    if (route.path.starts_with("/api/app/")) ++app_routes;
    auto listed = not_for_workstations.find({route.method, route.path});
    const Access expected = listed == not_for_workstations.end() ? Access::workstation : listed->second;
    EXPECT_EQ(route.access, expected) << route.method << " " << route.path;
  }
  EXPECT_GT(app_routes, 25u);
}

TEST_F(RouteTableAccess, everyGuardedRouteRefusesAnUnknownDeviceBeforeItsBodyRuns) {
  std::size_t walked = 0;
  for (const Route& route : production_routes(router)) {
    if (route.access != Access::workstation && route.access != Access::host_device) continue;
    ++walked;
    for (std::optional<std::string> device : {std::optional<std::string>("unknown-device"), std::optional<std::string>()}) {
      HttpRequest req = request_reaching_the_guard(route);
      if (device) req.header("X-Device-Id", *device);
      auto res = host.request(req);
      EXPECT_EQ(res.status, 403) << route.method << " " << route.path << " " << device.value_or("(no header)");
      EXPECT_EQ(res.body, NOT_PAIRED) << route.method << " " << route.path;
    }
  }
  EXPECT_GT(walked, 30u);

  // Nothing ran behind the refusals: no record, no file, the account as it was.
  for (const char* type : {"bank", "template", "template-override", "payee", "chequebook", "general-cheque",
                           "cheque-job", "payment-voucher", "asset-metadata", "catalog-asset"}) {
    auto stored = db::list_resources(*host.database(), type);
    ASSERT_TRUE(stored) << stored.error();
    EXPECT_TRUE(stored->empty()) << type;
  }
  EXPECT_EQ(db::list_resources(*host.database(), "workstation")->size(), 1u);
  EXPECT_EQ(*db::read_host_account(*host.database()), host_account_record());
  EXPECT_TRUE(!std::filesystem::exists(host.assets_dir()) || std::filesystem::is_empty(host.assets_dir()));
}

TEST_F(RouteTableAccess, everyHostOnlyRouteRefusesALanPeerAndAForeignPage) {
  std::size_t walked = 0;
  for (const Route& route : production_routes(router)) {
    if (route.access != Access::host_machine && route.access != Access::host_device) continue;
    ++walked;
    // Neither the host's own device id nor a paired workstation gets in
    // from another machine.
    for (const char* device : {HOST_DEVICE, LAN_WORKSTATION}) {
      auto admitted = server::admit(route.access, context_from("192.168.1.7", device));
      ASSERT_FALSE(admitted.has_value()) << route.path << " " << device;
      EXPECT_EQ(api::http_status(admitted.error().category), 403) << route.path << " " << device;
      EXPECT_EQ(api::error_body(admitted.error()).dump(),
                route.access == Access::host_machine ? NOT_LOCAL : NOT_PAIRED)
          << route.path << " " << device;
    }
    // Over HTTP from this machine: a browser page of another origin for the
    // import, a paired workstation for the host's own device.
    HttpRequest untrusted = request_reaching_the_guard(route);
    if (route.access == Access::host_machine) {
      untrusted.header("Origin", "http://evil.example");
    } else {
      untrusted.header("X-Device-Id", LAN_WORKSTATION);
    }
    auto res = host.request(untrusted);
    EXPECT_EQ(res.status, 403) << route.path;
    EXPECT_EQ(res.body, route.access == Access::host_machine ? NOT_LOCAL : NOT_PAIRED) << route.path;
  }
  EXPECT_EQ(walked, 2u);
  EXPECT_EQ(*db::read_host_account(*host.database()), host_account_record());
}

}  // namespace
}  // namespace vellumo::test
