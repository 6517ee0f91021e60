// Serves two HTTP servers on loopback for scripts/bench.sh to load with wrk:
//
//   host  the Private host's real pipeline (tracing, CORS, Host check, body
//         readers, blocking pool, guard, SQLite) with two bench routes:
//           GET  /api/app/validate-style  the device guard + one store read
//                                         (the shape of GET /api/app/validate,
//                                         a reader route as it is)
//           POST /api/app/save-style      the guard + one upsert of the JSON
//                                         body (the shape of every save)
//   bare  a bare Beast handler on the same run time shape (the same
//         connection workers, each connection on one of them, one coroutine
//         per connection) that
//         answers the same paths with a fixed JSON body and no work.
//
// The ratio host/bare is the cost of the pipeline and the store. Workload:
// the guard admits the host's own device id over loopback; the save stores
// one fixed 169-byte payee under one id (an upsert of the same row).
// Prints "host=<port> bare=<port>" and serves until standard input ends.
// A line "synchronous NORMAL" (or FULL) on standard input sets the store
// connection's synchronous mode, for a figure of saves before the host
// synced every commit; the shipped host always runs FULL. It answers "ok".
//
//   vellumo-bench-host raw-saves <threads> <seconds> <FULL|NORMAL>
//
// The saves' baseline: a raw SQLite loop of the same upsert, through the
// C API with one statement prepared once, on a file made by the store
// itself (same schema, same SQLite build), with the store connection's
// own pragmas read back from it and its synchronous mode set as given. Like
// the host it has ONE connection: <threads> threads loop on it in turn
// under a mutex (the host serialises its store the same way, so more
// threads add no parallel commits). Prints "<saves/s> <minor page faults
// per save>".
//
// BENCH_PCACHE_INITSZ=<pages> (both forms) gives SQLite's page caches the
// bulk allocation of that many pages at their first use again, which the
// build turns off (third_party/sqlite/CMakeLists.txt): the figure of saves
// with it, side by side in one build.

#include <sys/resource.h>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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
// The body of bench/wrk_save.lua, which the save route stores as it parses.
constexpr const char* SAVE_BODY =
    R"({"id":"bench-payee","name":"Al Noor Trading LLC","phone":"+971 4 555 0101","address":"Office 1204, Tower B, Business Bay, Dubai","createdAt":"2026-01-05T09:30:00+00:00"})";

void bench_routes(server::RouteTable& t) {
  t.no_body(http::verb::get, "/api/app/validate-style", server::Access::workstation, [](const api::RouteContext& c) -> api::Reply {
    auto payee = db::get_resource(*c.state.database, "payee", "bench-payee");
    if (!payee) return payee.error();
    return api::Json{{"registration", c.device}};
  }, server::Runs::one_read);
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

// Accepts on the control context and serves each connection on a connection
// worker, as the host does (runtime.hpp).
asio::awaitable<void> bare_listener(tcp::acceptor& acceptor, server::Runtime& runtime) {
  for (;;) {
    boost::system::error_code ec;
    auto socket = co_await acceptor.async_accept(runtime.io(), asio::redirect_error(asio::use_awaitable, ec));
    if (ec) break;
    socket.set_option(tcp::no_delay(true), ec);
    const auto protocol = socket.local_endpoint(ec).protocol();
    const std::size_t worker = runtime.pick_worker();
    tcp::socket moved(runtime.worker_io(worker));
    moved.assign(protocol, socket.release(ec), ec);
    if (ec) continue;
    server::WorkerLoad& load = runtime.worker_load(worker);
    load.connections.fetch_add(1, std::memory_order_relaxed);
    asio::co_spawn(moved.get_executor(), bare_session(std::move(moved)),
                   [&load](std::exception_ptr) { load.connections.fetch_sub(1, std::memory_order_relaxed); });
  }
}

bool valid_synchronous(const std::string& mode) { return mode == "FULL" || mode == "NORMAL"; }

[[noreturn]] void die(const std::string& what) {
  std::cerr << what << "\n";
  std::exit(1);
}

// The store connection's pragma value, read on the store's own connection.
std::int64_t store_pragma(db::PrivateDatabase& store, const std::string& name) {
  auto value = store.with_connection([&](db::Connection& c) -> Result<std::int64_t> {
    auto stmt = c.prepare("PRAGMA " + name);
    if (!stmt) return fail(stmt.error());
    auto row = stmt->step();
    if (!row) return fail(row.error());
    return stmt->column_int64(0);
  });
  if (!value) die("PRAGMA " + name + ": " + value.error().message);
  return *value;
}

void check(sqlite3* handle, int rc, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE) die(std::string(what) + ": " + sqlite3_errmsg(handle));
}

int raw_saves(int threads, double seconds, const std::string& synchronous) {
  if (threads < 1 || seconds <= 0 || !valid_synchronous(synchronous)) die("raw-saves <threads> <seconds> <FULL|NORMAL>");
  test::TempDir dir;
  std::string pragmas;
  {
    // The file, its schema and the settings come from the store itself.
    auto store = db::open_private_database(dir.path());
    if (!store) die(store.error().message);
    pragmas = "PRAGMA journal_mode = WAL; PRAGMA foreign_keys = " +
              std::to_string(store_pragma(**store, "foreign_keys")) + "; PRAGMA synchronous = " + synchronous + ";";
  }
  sqlite3* handle = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
  check(handle, sqlite3_open_v2((dir.path() / db::PRIVATE_DATABASE_FILE).c_str(), &handle, flags, nullptr), "open");
  check(handle, sqlite3_busy_timeout(handle, 5000), "busy timeout");
  check(handle, sqlite3_exec(handle, pragmas.c_str(), nullptr, nullptr, nullptr), "pragmas");
  // The text of the store's upsert (store_steps.cpp).
  const char* upsert =
      "INSERT INTO private_resources (resource_type, id, parent_id, payload_json, created_at, updated_at) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?5) "
      "ON CONFLICT(resource_type, id) DO UPDATE SET "
      "parent_id = excluded.parent_id, payload_json = excluded.payload_json, updated_at = excluded.updated_at, "
      "deleted_at = NULL, revision = private_resources.revision + 1, sync_state = 'pending'";
  sqlite3_stmt* stmt = nullptr;
  check(handle, sqlite3_prepare_v3(handle, upsert, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr), "prepare");
  const std::string payload = api::Json::parse(SAVE_BODY).dump();

  std::mutex turn;
  std::atomic<bool> stop{false};
  std::atomic<long> saves{0};
  const auto save_once = [&] {
    std::lock_guard<std::mutex> hold(turn);
    sqlite3_bind_text(stmt, 1, "payee", -1, SQLITE_STATIC);
    sqlite3_bind_text(stmt, 2, "bench-payee", -1, SQLITE_STATIC);
    sqlite3_bind_null(stmt, 3);
    sqlite3_bind_text64(stmt, 4, payload.data(), payload.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    sqlite3_bind_int64(stmt, 5, db::system_millis());
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    check(handle, rc, "upsert");
  };
  for (int warm = 0; warm < 200; ++warm) save_once();

  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&] {
      while (!stop.load(std::memory_order_relaxed)) {
        save_once();
        saves.fetch_add(1, std::memory_order_relaxed);
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  stop = true;
  for (auto& w : workers) w.join();
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  sqlite3_finalize(stmt);
  sqlite3_close_v2(handle);
  const double n = static_cast<double>(saves.load());
  std::printf("%.0f %.2f\n", n / elapsed, static_cast<double>(after.ru_minflt - before.ru_minflt) / n);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* pages = std::getenv("BENCH_PCACHE_INITSZ")) {
    // Before SQLite's first use, which initialises the page cache.
    if (sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, std::atoi(pages)) != SQLITE_OK) die("SQLITE_CONFIG_PAGECACHE");
  }
  if (argc == 5 && std::string(argv[1]) == "raw-saves") return raw_saves(std::atoi(argv[2]), std::atof(argv[3]), argv[4]);

  test::HostFixture host(bench_routes);
  auto account = api::Json{{"deviceId", DEVICE}, {"companyName", "Bench"}, {"deploymentMode", "private"}};
  if (auto written = db::write_host_account(*host.database(), account); !written) {
    std::cerr << written.error() << "\n";
    return 1;
  }

  server::Runtime bare_runtime;
  tcp::acceptor bare(bare_runtime.io(), {asio::ip::address_v4::loopback(), 0});
  asio::co_spawn(bare_runtime.io(), bare_listener(bare, bare_runtime), asio::detached);

  std::cout << "host=" << host.port() << " bare=" << bare.local_endpoint().port() << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
    const std::string prefix = "synchronous ";
    if (line.rfind(prefix, 0) != 0 || !valid_synchronous(line.substr(prefix.size()))) continue;
    auto set = host.database()->with_connection(
        [&](db::Connection& c) { return c.exec("PRAGMA synchronous = " + line.substr(prefix.size())); });
    if (!set) die(set.error().message);
    std::cout << "ok " << store_pragma(*host.database(), "synchronous") << std::endl;
  }
  // Closed on its own run time, and waited for: `bare` is destroyed when
  // main returns, and a close still queued then would run on the destroyed
  // acceptor (EBADF thrown on a worker: the process aborted).
  std::promise<void> closed;
  asio::post(bare_runtime.io(), [&] {
    boost::system::error_code ignored;
    bare.close(ignored);
    closed.set_value();
  });
  closed.get_future().wait();
  host.stop();
  return 0;
}
