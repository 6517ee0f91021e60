#pragma once

// A real Private host for route tests: a fresh data directory with a migrated
// database, the production router (plus any test routes), served on
// 127.0.0.1 with a port the system picks. Link `vellumo_private_server`.
//
//   vellumo::test::HostFixture host;
//   auto res = host.request(HttpRequest::json("POST", "/api/app/payees", R"({"name":"A"})")
//                               .header("X-Device-Id", "dev-1"));
//   auto stored = vellumo::db::get_resource(*host.database(), "payee", id);
//
// Test-only routes join through the router's seam:
//   HostFixture host([](vellumo::server::RouteTable& t) { t.no_body(http::verb::get, "/boom", server::Access::open, ...); });

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include <boost/asio/ip/tcp.hpp>

#include "http_client.hpp"
#include "private_server/app_state.hpp"
#include "private_server/database/private_database.hpp"
#include "private_server/http_server.hpp"
#include "private_server/router.hpp"
#include "private_server/runtime.hpp"
#include "temp_dir.hpp"

namespace vellumo::test {

class HostFixture {
 public:
  explicit HostFixture(const server::ExtraRoutes& extra = {}, db::MillisClock clock = db::system_millis,
                       server::ServerOptions options = {})
      : data_dir_(dir_.path() / "private") {
    auto database = db::open_private_database(data_dir_, std::move(clock));
    if (!database) throw std::runtime_error("open_private_database: " + database.error().message);
    database_ = *database;
    using boost::asio::ip::tcp;
    tcp::acceptor listener(runtime_.io());
    tcp::endpoint endpoint(boost::asio::ip::address_v4::loopback(), 0);
    listener.open(endpoint.protocol());
    listener.bind(endpoint);
    listener.listen();
    server::AppState state{data_dir_ / "assets", database_,
                           std::make_shared<const std::chrono::steady_clock::time_point>(std::chrono::steady_clock::now())};
    host_.emplace(server::spawn_private_host(runtime_, std::move(listener), server::build_private_router(state, extra),
                                              std::move(options)));
    port_ = host_->local_endpoint.port();
  }

  // With the server's connection options (a small LAN cap, short timeouts).
  explicit HostFixture(server::ServerOptions options, const server::ExtraRoutes& extra = {})
      : HostFixture(extra, db::system_millis, std::move(options)) {}

  ~HostFixture() { stop(); }
  HostFixture(const HostFixture&) = delete;
  HostFixture& operator=(const HostFixture&) = delete;

  // Graceful shutdown; waits for the server task. Safe to call twice.
  void stop() {
    if (!host_) return;
    host_->shutdown.send();
    host_->task.wait();
    host_.reset();
  }

  unsigned short port() const { return port_; }
  const std::filesystem::path& data_dir() const { return data_dir_; }
  std::filesystem::path assets_dir() const { return data_dir_ / "assets"; }
  const db::DatabaseHandle& database() const { return database_; }

  // One request on a fresh connection.
  HttpResponse request(const HttpRequest& req) const { return http_request(port_, req); }
  HttpResponse get(std::string target) const { return request(HttpRequest::get(std::move(target))); }
  // A keep-alive connection for several requests.
  HttpConnection connect() const { return HttpConnection(port_); }

 private:
  TempDir dir_;
  std::filesystem::path data_dir_;
  db::DatabaseHandle database_;
  server::Runtime runtime_;
  std::optional<server::ServingHost> host_;
  unsigned short port_ = 0;
};

}  // namespace vellumo::test
