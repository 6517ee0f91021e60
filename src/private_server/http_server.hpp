#pragma once

// The Private host's HTTP/1.1 server task: accepts on a bound listener and
// serves the router, one coroutine per connection, until its shutdown
// signal. Shutdown is graceful: accepting stops, requests in progress
// finish, idle keep-alive connections close, then the task ends.

#include <functional>
#include <memory>

#include <boost/asio/ip/tcp.hpp>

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

struct ServingHost {
  ServerTask task;
  ShutdownSender shutdown;
  boost::asio::ip::tcp::endpoint local_endpoint;
};

// Spawns the server task (run_private_host) on the run time. `listener` is
// bound and listening, created on `runtime.io()`. The router, and with it the
// database handle, is released when the task ends.
ServingHost spawn_private_host(Runtime& runtime, boost::asio::ip::tcp::acceptor listener, Router router);

}  // namespace vellumo::server
