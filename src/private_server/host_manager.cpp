#include "private_server/host_manager.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "private_server/api/cheque_jobs.hpp"
#include "private_server/api/general_cheques.hpp"
#include "private_server/app_state.hpp"
#include "private_server/data_directory.hpp"
#include "private_server/descriptor_limit.hpp"
#include "private_server/host_log.hpp"
#include "private_server/database/private_database.hpp"

namespace vellumo::server {
namespace {

using boost::asio::ip::tcp;
using boost::asio::ip::udp;

std::string endpoint_text(const tcp::endpoint& endpoint) {
  return endpoint.address().to_string() + ":" + std::to_string(endpoint.port());
}

// Every connection holds a descriptor: the soft limit goes up to the hard one,
// and LAN connections are capped below it so that loopback, the store and
// uploads always find one.
ServerOptions connection_options() {
  ServerOptions options;
  options.max_lan_connections = lan_connection_cap(raise_descriptor_limit());
  options.max_lan_connections_per_peer = lan_connections_per_peer(options.max_lan_connections);
  options.max_stranger_connections = stranger_connection_cap(options.max_lan_connections);
  options.max_stranger_connections_per_peer = stranger_connections_per_peer(options.max_stranger_connections);
  host_log().info("Private host accepts up to {} LAN connections at once, {} from one address; of them {} from "
                  "addresses where no paired workstation has been seen, {} from one such address",
                  options.max_lan_connections, options.max_lan_connections_per_peer,
                  options.max_stranger_connections, options.max_stranger_connections_per_peer);
  return options;
}

// Takes the record out of the manager and stops it: the signal, then the wait
// for the server task (its requests in progress finish first) and for the
// start's list preparation. The store closes with the last of them, so a stop
// that answers has closed every file of the store: the caller may remove or
// copy the data folder at once.
void stop_host(std::optional<RunningPrivateHost>& slot) {
  std::optional<RunningPrivateHost> host = std::move(slot);
  slot.reset();
  if (!host) return;
  host->shutdown_sender.send();
  host->server_task.wait();
  if (host->prepared.valid()) host->prepared.wait();
}

}  // namespace

void FairMutex::lock() {
  std::unique_lock guard(mutex_);
  std::uint64_t ticket = next_ticket_++;
  turn_.wait(guard, [&] { return serving_ == ticket; });
}

void FairMutex::unlock() {
  {
    std::lock_guard guard(mutex_);
    ++serving_;
  }
  turn_.notify_all();
}

PrivateServerManager::PrivateServerManager() : PrivateServerManager(app_data_directory) {}

PrivateServerManager::PrivateServerManager(DataDirResolver resolver, ThreadStarter start)
    : resolver_(std::move(resolver)), start_thread_(std::move(start)) {}

PrivateServerManager::~PrivateServerManager() {
  if (commands_) commands_->join();
}

Result<Runtime*> PrivateServerManager::runtime() {
  if (runtime_) return runtime_.get();
  auto runtime = std::make_unique<Runtime>(0, 0, start_thread_);
  RuntimeThreads got = runtime->started();
  RuntimeThreads wanted = runtime->wanted();
  if (!runtime->can_run()) {
    // Its destructor ends the threads it did get; the next start tries again.
    host_log().error("The Private host did not start: {} (threads started: {} of {} connection workers, {} of {} "
                     "control, {} of {} blocking, {} of {} readers)",
                     NO_MORE_THREADS, got.workers, wanted.workers, got.control, wanted.control, got.blocking,
                     wanted.blocking, got.readers, wanted.readers);
    return fail(std::string(NO_MORE_THREADS));
  }
  if (!(got == wanted)) {
    host_log().warn("The Private host runs on fewer threads than it asked for: the system refused more ({} of {} "
                    "connection workers, {} of {} control, {} of {} blocking, {} of {} readers)",
                    got.workers, wanted.workers, got.control, wanted.control, got.blocking, wanted.blocking,
                    got.readers, wanted.readers);
  }
  runtime_ = std::move(runtime);
  return runtime_.get();
}

boost::asio::thread_pool* command_thread(PrivateServerManager& manager) {
  std::lock_guard guard(manager.command_mutex_);
  if (!manager.commands_) {
    auto commands = std::make_unique<StartedPool>(1, manager.start_thread_);
    if (commands->threads() == 0) return nullptr;  // refused: the next command tries again
    manager.commands_ = std::move(commands);
  }
  return &manager.commands_->pool();
}

OrderedJson stopped_status() {
  OrderedJson status;
  status["running"] = false;
  status["lanAccess"] = false;
  status["bindAddress"] = nullptr;
  status["localUrl"] = nullptr;
  status["lanUrl"] = nullptr;
  status["dataDirectory"] = nullptr;
  return status;
}

std::optional<boost::asio::ip::address_v4> probe_lan_address() {
  boost::asio::io_context io;
  udp::socket socket(io);
  boost::system::error_code ec;
  socket.open(udp::v4(), ec);
  if (ec) return std::nullopt;
  socket.bind(udp::endpoint(boost::asio::ip::address_v4::any(), 0), ec);
  if (ec) return std::nullopt;
  // Connecting a UDP socket sends nothing: the system only picks the route,
  // and with it the local address, that traffic to this address would use.
  socket.connect(udp::endpoint(boost::asio::ip::make_address_v4("192.0.2.1"), 80), ec);
  if (ec) return std::nullopt;
  auto local = socket.local_endpoint(ec);
  if (ec || !local.address().is_v4()) return std::nullopt;
  auto address = local.address().to_v4();
  if ((address.to_uint() >> 24) == 127) return std::nullopt;
  return address;
}

OrderedJson running_host_status(const RunningPrivateHost& host) {
  OrderedJson status;
  status["running"] = true;
  status["lanAccess"] = host.lan_access;
  status["bindAddress"] = endpoint_text(host.bind_address);
  status["localUrl"] = "http://127.0.0.1:" + std::to_string(PRIVATE_HOST_PORT);
  status["lanUrl"] = nullptr;
  if (host.lan_access) {
    if (auto address = probe_lan_address()) {
      status["lanUrl"] = "http://" + address->to_string() + ":" + std::to_string(PRIVATE_HOST_PORT);
    }
  }
  status["dataDirectory"] = host.data_directory;
  return status;
}

Result<OrderedJson> start_private_server(PrivateServerManager& manager, bool lan_access) {
  std::lock_guard guard(manager.lock_);
  std::optional<RunningPrivateHost> previous = std::move(manager.host_);
  manager.host_.reset();
  if (previous && !previous->server_task.finished() && previous->lan_access == lan_access) {
    OrderedJson status = running_host_status(*previous);
    manager.host_ = std::move(previous);
    return status;
  }
  stop_host(previous);
  ServerOptions options = connection_options();

  auto app_dir = manager.resolver_();
  if (!app_dir) return fail("Unable to resolve app data directory: " + app_dir.error().message);
  std::filesystem::path data_dir = *app_dir / "private";
  auto database = db::open_private_database(data_dir);
  if (!database) {
    // The page shows the answer; the log keeps it, with what SQLite said.
    const Error& refused = database.error();
    if (refused.detail.empty() || refused.message.find(refused.detail) != std::string::npos) {
      host_log().error("The Private host did not start: {}", refused.message);
    } else {
      host_log().error("The Private host did not start: {} ({})", refused.message, refused.detail);
    }
    return fail(std::move(database).error());
  }

  tcp::endpoint bind_address(lan_access ? boost::asio::ip::address_v4::any() : boost::asio::ip::address_v4::loopback(),
                             PRIVATE_HOST_PORT);
  auto started = manager.runtime();
  if (!started) return fail(std::move(started).error());
  Runtime& runtime = **started;
  tcp::acceptor listener(runtime.io());
  boost::system::error_code ec;
  listener.open(bind_address.protocol(), ec);
  // reuse_address only: a second listener on the port must still fail
  // ("Address already in use"); SO_REUSEPORT would let two hosts share it.
  if (!ec) listener.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) listener.bind(bind_address, ec);
  if (!ec) listener.listen(boost::asio::socket_base::max_listen_connections, ec);
  if (ec) return fail("Unable to start Private host on " + endpoint_text(bind_address) + ": " + ec.message());

  db::DatabaseHandle store = *database;
  AppState state{data_dir / "assets", std::move(*database),
                 std::make_shared<const std::chrono::steady_clock::time_point>(std::chrono::steady_clock::now())};
  ServingHost serving =
      spawn_private_host(runtime, std::move(listener), build_private_router(std::move(state)), std::move(options));
  auto prepared = std::make_shared<std::promise<void>>();
  manager.host_.emplace(RunningPrivateHost{data_dir.string(), bind_address, std::move(serving.task),
                                           std::move(serving.shutdown), lan_access, prepared->get_future().share()});
  // The paged lists summarise every record on their first use (seconds for
  // 100,000 jobs); do it now, beside the first requests, rather than in the
  // first list the user opens. A failure is only noted (its text may quote
  // a stored record): the list then tries again and answers it. The store
  // is let go before the promise is kept (a stop waits for it); should the
  // pool drop the task unrun, the broken promise ends that wait as well.
  boost::asio::post(runtime.blocking(), [store = std::move(store), prepared]() mutable {
    for (auto prepare : {api::prepare_cheque_job_list, api::prepare_general_cheque_list}) {
      if (!prepare(*store)) host_log().warn("A paged list could not be prepared at start");
    }
    store.reset();
    prepared->set_value();
  });
  return running_host_status(*manager.host_);
}

OrderedJson stop_private_server(PrivateServerManager& manager) {
  std::lock_guard guard(manager.lock_);
  stop_host(manager.host_);
  return stopped_status();
}

OrderedJson private_server_status(PrivateServerManager& manager) {
  std::lock_guard guard(manager.lock_);
  if (manager.host_ && manager.host_->server_task.finished()) manager.host_.reset();
  if (!manager.host_) return stopped_status();
  return running_host_status(*manager.host_);
}

boost::asio::awaitable<Result<OrderedJson>> co_start_private_server(PrivateServerManager& manager, bool lan_access) {
  boost::asio::thread_pool* commands = command_thread(manager);
  if (!commands) {
    host_log().error("The Private host did not start: {} (no command thread)", NO_MORE_THREADS);
    co_return fail(std::string(NO_MORE_THREADS));
  }
  // Result<T> has no default value, which co_spawn needs for its result slot.
  auto answer = co_await boost::asio::co_spawn(
      *commands,
      [&manager, lan_access]() -> boost::asio::awaitable<std::optional<Result<OrderedJson>>> {
        co_return start_private_server(manager, lan_access);
      },
      boost::asio::use_awaitable);
  co_return std::move(*answer);
}

// Without a command thread a stop or a status runs on the caller's thread:
// neither can be refused, and neither starts a thread.
boost::asio::awaitable<OrderedJson> co_stop_private_server(PrivateServerManager& manager) {
  boost::asio::thread_pool* commands = command_thread(manager);
  if (!commands) co_return stop_private_server(manager);
  co_return co_await boost::asio::co_spawn(
      *commands,
      [&manager]() -> boost::asio::awaitable<OrderedJson> { co_return stop_private_server(manager); },
      boost::asio::use_awaitable);
}

boost::asio::awaitable<OrderedJson> co_private_server_status(PrivateServerManager& manager) {
  boost::asio::thread_pool* commands = command_thread(manager);
  if (!commands) co_return private_server_status(manager);
  co_return co_await boost::asio::co_spawn(
      *commands,
      [&manager]() -> boost::asio::awaitable<OrderedJson> { co_return private_server_status(manager); },
      boost::asio::use_awaitable);
}

}  // namespace vellumo::server
