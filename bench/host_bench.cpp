// Serves two HTTP servers on loopback for scripts/bench.sh to load with wrk:
//
//   host  the Private host's real pipeline (tracing, CORS, Host check, body
//         readers, blocking pool, guard, SQLite) with two bench routes:
//           GET  /api/app/validate-style  the device guard + one store read
//                                         (the shape of GET /api/app/validate)
//           POST /api/app/save-style      the guard + one upsert of the JSON
//                                         body (the shape of every save)
//   bare  a bare Beast handler on the same run time shape (one io_context,
//         the same number of workers, one coroutine per connection) that
//         answers the same paths with a fixed JSON body and no work.
//
// The ratio host/bare is the cost of the pipeline and the store. Workload:
// the guard admits the host's own device id over loopback; the save stores
// one fixed 169-byte payee under one id (an upsert of the same row).
// Prints "host=<port> bare=<port>" and serves until standard input ends.

#include <iostream>
#include <string>

#include <boost/asio/detached.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>

#include "host_fixture.hpp"
#include "private_server/database/resource_store.hpp"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using asio::ip::tcp;
using namespace vellumo;

constexpr const char* DEVICE = "bench-device";

void bench_routes(server::RouteTable& t) {
  t.no_body(http::verb::get, "/api/app/validate-style", server::Access::workstation, [](const api::RouteContext& c) -> api::Reply {
    auto payee = db::get_resource(*c.state.database, "payee", "bench-payee");
    if (!payee) return payee.error();
    return api::Json{{"registration", c.device}};
  });
  t.json(http::verb::post, "/api/app/save-style", server::Access::workstation, [](const api::RouteContext& c, const api::Json& body) -> api::Reply {
    auto saved = db::save_resource(*c.state.database, "payee", "bench-payee", std::nullopt, body);
    if (!saved) return saved.error();
    return api::Json{{"payee", body}};
  });
}

asio::awaitable<void> bare_session(tcp::socket socket) {
  beast::tcp_stream stream(std::move(socket));
  beast::flat_buffer buffer;
  for (;;) {
    http::request<http::string_body> req;
    boost::system::error_code ec;
    co_await http::async_read(stream, buffer, req, asio::redirect_error(asio::use_awaitable, ec));
    if (ec) break;
    http::response<http::string_body> res{http::status::ok, req.version()};
    res.set(http::field::content_type, "application/json");
    res.body() = R"({"registration":{"deviceId":"bench-device","companyName":"Bench"}})";
    res.keep_alive(req.keep_alive());
    res.prepare_payload();
    co_await http::async_write(stream, res, asio::redirect_error(asio::use_awaitable, ec));
    if (ec || !req.keep_alive()) break;
  }
}

asio::awaitable<void> bare_listener(tcp::acceptor& acceptor, asio::io_context& io) {
  for (;;) {
    boost::system::error_code ec;
    auto socket = co_await acceptor.async_accept(asio::make_strand(io), asio::redirect_error(asio::use_awaitable, ec));
    if (ec) break;
    socket.set_option(tcp::no_delay(true), ec);
    asio::co_spawn(socket.get_executor(), bare_session(tcp::socket(std::move(socket))), asio::detached);
  }
}

}  // namespace

int main() {
  test::HostFixture host(bench_routes);
  auto account = api::Json{{"deviceId", DEVICE}, {"companyName", "Bench"}, {"deploymentMode", "private"}};
  if (auto written = db::write_host_account(*host.database(), account); !written) {
    std::cerr << written.error() << "\n";
    return 1;
  }

  server::Runtime bare_runtime;
  tcp::acceptor bare(bare_runtime.io(), {asio::ip::address_v4::loopback(), 0});
  asio::co_spawn(bare_runtime.io(), bare_listener(bare, bare_runtime.io()), asio::detached);

  std::cout << "host=" << host.port() << " bare=" << bare.local_endpoint().port() << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  asio::post(bare_runtime.io(), [&] { bare.close(); });
  host.stop();
  return 0;
}
