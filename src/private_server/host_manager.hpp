#pragma once

// The record of the one running Private host and the three lifecycle
// commands that share it: start_private_server, stop_private_server and
// private_server_status.
//
// Locking: the commands are plain blocking functions, callable from any
// thread except the run time's own workers (a stop waits for the server task,
// which needs those workers to finish). Each takes the manager's lock for its
// whole work; the lock is a ticket lock, so callers are served in arrival
// order, as the desktop shell's command tasks expect. Coroutines use the
// co_* forms, which run the command on the manager's own command thread and
// resume the caller when it is done, without blocking a worker.
//
// Threads: the host's run time is started by the first start, through the
// manager's ThreadStarter. When the system allows it too few threads to
// serve at all, the start answers NO_MORE_THREADS (runtime.hpp) and logs
// it, and the next start tries again; with fewer than it asked for, it
// serves on those and logs how many it got.

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/thread_pool.hpp>
#include <nlohmann/json.hpp>

#include "common/result.hpp"
#include "common/thread_start.hpp"
#include "private_server/http_server.hpp"
#include "private_server/runtime.hpp"
#include "private_server/started_pool.hpp"

namespace vellumo::server {

using OrderedJson = nlohmann::ordered_json;

struct RunningPrivateHost {
  std::string data_directory;
  boost::asio::ip::tcp::endpoint bind_address;
  ServerTask server_task;
  ShutdownSender shutdown_sender;
  bool lan_access;
  // Ready once the start's list preparation has run and let go of the
  // store; a stop waits for it too, so it answers with the store closed.
  std::shared_future<void> prepared;
};

// Serves lock holders in the order they asked.
class FairMutex {
 public:
  void lock();
  void unlock();

 private:
  std::mutex mutex_;
  std::condition_variable turn_;
  std::uint64_t next_ticket_ = 0;
  std::uint64_t serving_ = 0;
};

class PrivateServerManager {
 public:
  // Resolves the application data directory; the default reads the XDG
  // variables (data_directory.hpp).
  using DataDirResolver = std::function<Result<std::filesystem::path>()>;

  PrivateServerManager();
  // `start` starts every thread of the host's run time and the command
  // thread (tests hand in one that refuses some).
  explicit PrivateServerManager(DataDirResolver resolver, ThreadStarter start = try_start_thread);
  ~PrivateServerManager();
  PrivateServerManager(const PrivateServerManager&) = delete;
  PrivateServerManager& operator=(const PrivateServerManager&) = delete;

 private:
  friend Result<OrderedJson> start_private_server(PrivateServerManager&, bool);
  friend OrderedJson stop_private_server(PrivateServerManager&);
  friend OrderedJson private_server_status(PrivateServerManager&);
  friend boost::asio::thread_pool* command_thread(PrivateServerManager&);

  // Created on first use, under the lock; NO_MORE_THREADS when it could not
  // get a thread of each kind.
  Result<Runtime*> runtime();

  // Destroyed in reverse order: queued commands finish, then the host's
  // shutdown sender fires into the run time, which is torn down last.
  DataDirResolver resolver_;
  ThreadStarter start_thread_;
  std::unique_ptr<Runtime> runtime_;
  FairMutex lock_;
  std::optional<RunningPrivateHost> host_;
  std::mutex command_mutex_;  // commands_, made once its thread has started
  std::unique_ptr<StartedPool> commands_;
};

// The status of a running host: running, lanAccess, bindAddress, localUrl,
// lanUrl (probed afresh), dataDirectory, in that order.
OrderedJson running_host_status(const RunningPrivateHost& host);
OrderedJson stopped_status();
// This workstation's IPv4 address on its LAN, found by connecting a UDP
// socket towards 192.0.2.1:80 (which sends nothing); none for loopback or
// on any failure.
std::optional<boost::asio::ip::address_v4> probe_lan_address();

Result<OrderedJson> start_private_server(PrivateServerManager& manager, bool lan_access);
OrderedJson stop_private_server(PrivateServerManager& manager);
OrderedJson private_server_status(PrivateServerManager& manager);

boost::asio::awaitable<Result<OrderedJson>> co_start_private_server(PrivateServerManager& manager, bool lan_access);
boost::asio::awaitable<OrderedJson> co_stop_private_server(PrivateServerManager& manager);
boost::asio::awaitable<OrderedJson> co_private_server_status(PrivateServerManager& manager);

}  // namespace vellumo::server
