#pragma once

// Internal to the server task (listener.cpp, session.cpp): the state shared
// by the listener and its connections.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <variant>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include "private_server/body_budget.hpp"
#include "private_server/http_server.hpp"
#include "private_server/large_parse_lane.hpp"
#include "private_server/router.hpp"
#include "private_server/runtime.hpp"
#include "private_server/stranger_pool.hpp"

namespace vellumo::server::detail {

using tcp = boost::asio::ip::tcp;

class Session;

struct ServerCore {
  ServerCore(Runtime& runtime, tcp::acceptor listener, Router served, ServerOptions server_options)
      : options(std::move(server_options)),
        runtime(runtime),
        io(runtime.io()),
        blocking(runtime.blocking()),
        readers(runtime.readers()),
        large_parses(std::make_shared<LargeParseLane>(runtime.blocking(), options.large_parses_at_once,
                                                      runtime.blocking_threads())),
        store(std::make_shared<StoreOwner>(runtime.io())),
        worker_readers(runtime.worker_reader_slots()),
        strand(asio::make_strand(runtime.io())),
        acceptor(std::move(listener)),
        router(std::move(served)),
        shutdown_timer(strand, std::chrono::steady_clock::time_point::max()),
        drained_timer(strand, std::chrono::steady_clock::time_point::max()),
        sweep_timer(strand),
        strangers(options.max_stranger_connections, options.max_stranger_connections_per_peer),
        memory_timer(strand) {}

  const ServerOptions options;
  // Its connection workers serve the connections (Runtime::pick_worker).
  Runtime& runtime;
  asio::io_context& io;
  asio::thread_pool& blocking;
  asio::thread_pool& readers;
  // The JSON bodies too large to parse on an io worker, parsed and freed a
  // few at a time on the blocking pool.
  std::shared_ptr<LargeParseLane> large_parses;
  // The store's owner (runtime.hpp): route guards and the bodies that run
  // on_store (router.hpp) run as its tasks, one at a time, so they never
  // contend for the store's lock, and a task that finds the store free runs
  // on the worker that read its request. Measured on a guarded read at 8
  // connections: through the blocking pool 5 context switches and 10 futex
  // calls a request, as the owner's tasks under 1 and 4.4.
  std::shared_ptr<StoreOwner> store;
  // Reader routes run on the worker that read their request while a slot
  // is free (runtime.hpp), on the reader threads otherwise.
  WorkerSlots worker_readers;
  // Serialises the listener's bookkeeping below.
  asio::strand<asio::io_context::executor_type> strand;
  tcp::acceptor acceptor;
  // 127.0.0.1 on the same port beside a 0.0.0.0 acceptor (loopback_listener.hpp).
  std::optional<tcp::acceptor> loopback_acceptor;
  // Released once the last connection has ended; sessions read it only
  // while they run.
  std::optional<Router> router;
  // Read by sessions between requests; set once, before they are told.
  std::atomic<bool> stopping{false};

  // Strand only.
  bool shutdown_requested = false;
  // Accept loops still running (one per acceptor).
  std::size_t accepting = 0;
  asio::steady_timer shutdown_timer;
  asio::steady_timer drained_timer;
  std::map<std::uint64_t, std::weak_ptr<Session>> sessions;
  // The deadline sweep (listener.cpp) runs while there are sessions.
  asio::steady_timer sweep_timer;
  bool sweeping = false;
  std::uint64_t next_session = 0;
  // Open connections from LAN peers (options.is_lan_peer), and whether the
  // cap's being reached has been logged since they were last below it.
  std::size_t lan_connections = 0;
  bool lan_cap_logged = false;
  // Open LAN connections by address (api::peer_key); an address leaves the
  // map with its last connection. Whether its share's being reached was
  // logged since.
  struct PeerConnections {
    std::size_t open = 0;
    bool share_logged = false;
  };
  std::map<asio::ip::address, PeerConnections> lan_peers;
  // The LAN connections from addresses no paired workstation has used yet,
  // and when a refusal of one may next be logged.
  StrangerPool strangers;
  std::chrono::steady_clock::time_point next_stranger_log{};
  // The addresses (peer keys) whose requests the device guard has admitted
  // since the host started: their connections are no strangers'. At most
  // MAX_PAIRED_PEERS; past that a new one stays a stranger's.
  static constexpr std::size_t MAX_PAIRED_PEERS = 4096;
  std::set<asio::ip::address> paired_peers;

  // Set once by spawn_private_host, before the first connection.
  std::shared_ptr<BodyBudget> budget;
  // Strand only: the wait before the heap's free pages are given back.
  asio::steady_timer memory_timer;
  bool memory_return_pending = false;
};

class Session : public std::enable_shared_from_this<Session> {
 public:
  // `socket` is on the io_context of the connection worker whose load is `load`.
  // `id` is the connection's key in core->sessions; `stranger`, whether it
  // holds a place in core->strangers.
  Session(std::shared_ptr<ServerCore> core, tcp::socket socket, WorkerLoad& load, std::uint64_t id, bool stranger);
  ~Session();
  asio::awaitable<void> run();
  // On the session's executor: closes the connection when it waits for a
  // request; a request in progress finishes and the connection closes after.
  void close_if_idle();
  asio::any_io_executor executor() { return socket_.get_executor(); }
  // Read by the server's deadline sweep: whether the operation in progress
  // has run past its deadline. expire() (on the session's executor) then
  // cancels it, unless a later operation has set a new deadline meanwhile.
  bool past_deadline(std::chrono::steady_clock::time_point now) const {
    return deadline_.load(std::memory_order_relaxed) < now.time_since_epoch().count();
  }
  void expire();
  // On the session's executor: closes the connection at once, whatever it
  // is doing (its place in the stranger pool was given to another address).
  void displace();

 private:
  struct Answer;
  struct Incoming;
  enum class BodyRead { complete, too_large, broken };
  using Parser = boost::beast::http::request_parser<boost::beast::http::string_body>;

  asio::awaitable<bool> serve_request(Parser& parser, boost::beast::flat_buffer& buffer);
  asio::awaitable<Answer> route(Parser& parser, boost::beast::flat_buffer& buffer);
  // A route's outcome as an answer, a file answer's file taken out of it.
  static Answer outcome_answer(Result<Reply>&& outcome);
  // One per kind of route (router.hpp), chosen by std::visit in route().
  asio::awaitable<Answer> serve(const NoBodyRoute& route, Incoming& in);
  asio::awaitable<Answer> serve(const JsonRoute& route, Incoming& in);
  asio::awaitable<Answer> serve(const QueryRoute& route, Incoming& in);
  asio::awaitable<Answer> serve(const PathRoute& route, Incoming& in);
  asio::awaitable<Answer> serve(const StagedRoute& route, Incoming& in);
  // Reads the body into the parser, refusing one over `limit` (too_large).
  asio::awaitable<BodyRead> read_body(Parser& parser, boost::beast::flat_buffer& buffer, std::size_t limit);
  // The body read whole, or the reader's plain-text refusal when it cannot be.
  asio::awaitable<std::optional<Answer>> read_whole_body(Incoming& in, std::size_t limit);
  // Reads and drops a body no route reads, holding no more of it than one
  // read; refused as read_whole_body is.
  asio::awaitable<std::optional<Answer>> drop_body(Incoming& in);
  // What comes before a body is read that does not fit in what has arrived:
  // a declared length over `limit` refused, the route's guard (from the
  // header alone: the device header is all it reads), then the body's bytes
  // taken from the server's budget. An answer when one of them refuses.
  asio::awaitable<std::optional<Answer>> before_body(Incoming& in, std::size_t limit);
  asio::awaitable<std::variant<api::Json, Answer>> parse_json(Incoming& in, const BodyRules& rules);
  asio::awaitable<bool> invite_body(const boost::beast::http::request<boost::beast::http::string_body>& req);
  // Writes a file answer's header, then the file a piece at a time.
  asio::awaitable<bool> write_file(boost::beast::http::response<boost::beast::http::string_body>& res,
                                   const api::AssetFile& file);
  asio::awaitable<void> drain(boost::beast::flat_buffer& buffer);
  api::RouteContext context_for(const Parser& parser) const;
  // After the device guard of a route with `access` has admitted a request:
  // a stranger's connection becomes a paired workstation's (it leaves the
  // stranger pool, and its address joins core->paired_peers).
  void mark_workstation(Access access);
  // The deadlines of this connection's kind (ServerOptions).
  std::chrono::milliseconds idle_timeout() const;
  std::chrono::milliseconds header_timeout() const;
  std::chrono::steady_clock::duration body_timeout() const;
  // Bounds the reads or the write that follow until the next call. No timer
  // per operation (a timer armed and cancelled on every read and write cost
  // a quarter of a guarded read's futex calls): the server's sweep closes
  // what runs past its deadline, within a sweep period of it.
  void expires_after(std::chrono::steady_clock::duration bound) {
    deadline_.store((std::chrono::steady_clock::now() + bound).time_since_epoch().count(), std::memory_order_relaxed);
  }
  // While a route runs no deadline holds, as with Beast's stream.
  void disarm() {
    deadline_.store(std::chrono::steady_clock::time_point::max().time_since_epoch().count(), std::memory_order_relaxed);
  }

  std::shared_ptr<ServerCore> core_;
  tcp::socket socket_;
  WorkerLoad& load_;
  // steady_clock ticks; the largest value while no operation is bounded.
  std::atomic<std::chrono::steady_clock::rep> deadline_{std::chrono::steady_clock::time_point::max().time_since_epoch().count()};
  asio::ip::address peer_;
  bool idle_ = false;
  const std::uint64_t id_;
  // Session only; the listener's accounting follows through admitted().
  bool stranger_;
};

}  // namespace vellumo::server::detail
