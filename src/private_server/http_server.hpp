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

// How the server task treats its connections. The host's start derives
// max_lan_connections from the process's descriptor limit
// (descriptor_limit.hpp); tests set small figures.
struct ServerOptions {
  // Concurrent connections from LAN peers. One over the cap is closed as soon
  // as it is accepted: the listener keeps accepting, so the host's own
  // workstation, which is never counted, does not queue behind them.
  std::size_t max_lan_connections = 768;  // the cap at the usual soft limit of 1,024
  // How long a kept-alive connection waits for the next request's first byte
  // (browsers reopen a connection the server has closed).
  std::chrono::milliseconds idle_timeout = std::chrono::seconds(30);
  // From a request's first byte to the end of its header: a peer that sends
  // it slowly holds the connection no longer.
  std::chrono::milliseconds header_timeout = std::chrono::seconds(10);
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
// bound and listening, created on `runtime.io()`. The router, and with it the
// database handle, is released when the task ends.
ServingHost spawn_private_host(Runtime& runtime, boost::asio::ip::tcp::acceptor listener, Router router,
                               ServerOptions options = {});

}  // namespace vellumo::server
