#pragma once

// The Private host's HTTP/1.1 server task: accepts on a bound listener and
// serves the router, one coroutine per connection, until its shutdown
// signal. Shutdown is graceful: accepting stops, requests in progress
// finish, idle keep-alive connections close, then the task ends.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "private_server/api/rules/require_workstation.hpp"
#include "private_server/router.hpp"
#include "private_server/runtime.hpp"

namespace vellumo::server {

// The join handle of a server task.
class ServerTask {
 public:
  struct State;
  explicit ServerTask(std::shared_ptr<State> state) : state_(std::move(state)) {}
  bool finished() const;
  // Blocks the calling thread until the task has ended. Never call it on a
  // run-time worker thread: the task needs those to finish.
  void wait() const;

 private:
  std::shared_ptr<State> state_;
};

// The sending end of the one-shot shutdown channel. Sending, or dropping the
// sender, tells the server to shut down; a second send does nothing.
class ShutdownSender {
 public:
  explicit ShutdownSender(std::function<void()> fire) : fire_(std::move(fire)) {}
  ShutdownSender(ShutdownSender&& other) noexcept : fire_(std::exchange(other.fire_, nullptr)) {}
  ShutdownSender& operator=(ShutdownSender&& other) noexcept;
  ShutdownSender(const ShutdownSender&) = delete;
  ShutdownSender& operator=(const ShutdownSender&) = delete;
  ~ShutdownSender() { send(); }
  void send();

 private:
  std::function<void()> fire_;
};

// Gives the heap's free pages back to the system (malloc_trim).
void return_free_heap_pages();
// Sets the heap's thresholds for mapping a block of its own and for
// shortening a heap (memory_return.cpp), so glibc no longer raises them
// after the first large body. For the whole process; spawn_private_host
// calls it.
void fix_heap_thresholds();

// How the server task treats its connections. The host's start derives
// max_lan_connections from the process's descriptor limit
// (descriptor_limit.hpp); tests set small figures.
struct ServerOptions {
  // Concurrent connections from LAN peers. One over the cap is closed as soon
  // as it is accepted: the listener keeps accepting, so the host's own
  // workstation, which is never counted, does not queue behind them.
  std::size_t max_lan_connections = 768;  // the cap at the usual soft limit of 1,024
  // Of those, from one address (api::peer_key: an IPv6 peer's /64): one over
  // it is closed at once too, so one machine cannot hold every place.
  std::size_t max_lan_connections_per_peer = 48;
  // Of the LAN connections, those from strangers: addresses that no paired
  // workstation has used since the host started (stranger_pool.hpp). They
  // share this many places, one address holding at most the second figure
  // of them, so the paired workstations keep the rest of the cap however
  // many addresses one peer uses. An address becomes a workstation's with
  // its first request that the device guard admits: that connection leaves
  // the pool, and the address's later connections never enter it.
  std::size_t max_stranger_connections = 96;  // an eighth of the cap at 768
  std::size_t max_stranger_connections_per_peer = 16;
  // A stranger's deadlines, for the wait for a request, its header and its
  // body: what a stranger may send fits in a few KiB (a pairing request is
  // at most 64 KiB), so a slow sender's place turns over in seconds.
  std::chrono::milliseconds stranger_idle_timeout = std::chrono::seconds(5);
  std::chrono::milliseconds stranger_header_timeout = std::chrono::seconds(5);
  std::chrono::milliseconds stranger_body_timeout = std::chrono::seconds(5);
  // How long a kept-alive connection waits for the next request's first byte
  // (browsers reopen a connection the server has closed).
  std::chrono::milliseconds idle_timeout = std::chrono::seconds(30);
  // From a request's first byte to the end of its header: a peer that sends
  // it slowly holds the connection no longer.
  std::chrono::milliseconds header_timeout = std::chrono::seconds(10);
  // What the request bodies being received may hold together
  // (body_budget.hpp), and how long a request waits for its share before it
  // is answered 503 with Retry-After. A body that arrived with its header
  // (at most the read buffer) takes none.
  std::size_t body_budget_bytes = 64u << 20;
  std::chrono::milliseconds body_budget_wait = std::chrono::seconds(10);
  // How many JSON bodies too large for an io worker are parsed (or freed)
  // at once (large_parse_lane.hpp); 0 picks a quarter of the cores.
  std::size_t large_parses_at_once = 0;
  // After the last of those bodies is done and this long has passed with
  // none being received, `return_memory` gives the heap's free pages back to
  // the system (glibc keeps them otherwise: measured 1.7-2.0 GB resident
  // after a burst of large bodies, 13 MB before). Runs on the blocking pool.
  std::chrono::milliseconds memory_return_delay = std::chrono::seconds(2);
  std::function<void()> return_memory = return_free_heap_pages;
  // Which peers count against max_lan_connections: every one but loopback.
  std::function<bool(const boost::asio::ip::address&)> is_lan_peer = [](const boost::asio::ip::address& peer) {
    return !api::is_loopback_peer(peer);
  };
};

struct ServingHost {
  ServerTask task;
  ShutdownSender shutdown;
  boost::asio::ip::tcp::endpoint local_endpoint;
};

// Spawns the server task (run_private_host) on the run time. `listener` is
// bound and listening, created on `runtime.io()`; when it listens on
// 0.0.0.0, loopback gets a listener of its own beside it
// (loopback_listener.hpp). The router, and with it the
// database handle, is released when the task ends.
ServingHost spawn_private_host(Runtime& runtime, boost::asio::ip::tcp::acceptor listener, Router router,
                               ServerOptions options = {});

}  // namespace vellumo::server
