// The server task: the accept loop, the shutdown signal and the wait for the
// last connection (run_private_host and private_host_shutdown_signal).

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

#include <unistd.h>

#include <boost/asio/detached.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/post.hpp>

#include "private_server/api/rules/peer_key.hpp"
#include "private_server/host_log.hpp"
#include "private_server/http_server.hpp"
#include "private_server/loopback_listener.hpp"
#include "private_server/server_core.hpp"

namespace vellumo::server {

struct ServerTask::State {
  mutable std::mutex mutex;
  mutable std::condition_variable ended;
  bool done = false;
};

bool ServerTask::finished() const {
  std::lock_guard lock(state_->mutex);
  return state_->done;
}

void ServerTask::wait() const {
  std::unique_lock lock(state_->mutex);
  state_->ended.wait(lock, [&] { return state_->done; });
}

ShutdownSender& ShutdownSender::operator=(ShutdownSender&& other) noexcept {
  if (this != &other) {
    send();
    fire_ = std::exchange(other.fire_, nullptr);
  }
  return *this;
}

void ShutdownSender::send() {
  if (auto fire = std::exchange(fire_, nullptr)) fire();
}

namespace {

using detail::ServerCore;
using detail::Session;
using detail::tcp;
using boost::system::error_code;

// `lan`: the connection's peer key when it is counted as LAN.
void forget_session(const std::shared_ptr<ServerCore>& core, std::uint64_t id, std::optional<asio::ip::address> lan) {
  asio::post(core->strand, [core, id, lan] {
    core->sessions.erase(id);
    if (lan) {
      --core->lan_connections;
      if (auto peer = core->lan_peers.find(*lan); peer != core->lan_peers.end() && --peer->second.open == 0) {
        core->lan_peers.erase(peer);
      }
      core->strangers.leave(*lan, id);
    }
    if (core->lan_connections < core->options.max_lan_connections) core->lan_cap_logged = false;
    core->drained_timer.cancel();
  });
}

// Whether a stranger's new connection `id` from `key` gets a place in the
// stranger pool; the connection whose place it took is closed. Refusals are
// logged at most once a minute: a flood's places turn over every few
// seconds, so the pool is full and not full again many times a second.
bool place_stranger(ServerCore& core, const asio::ip::address& key, std::uint64_t id) {
  const auto admission = core.strangers.admit(key, id);
  if (admission.verdict != StrangerPool::Verdict::admitted) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= core.next_stranger_log) {
      core.next_stranger_log = now + std::chrono::minutes(1);
      if (admission.verdict == StrangerPool::Verdict::peer_full) {
        host_log().warn("Private host: {}, where no paired workstation has been seen, holds its share of {} "
                        "connections: further ones from it are closed until one ends",
                        key.to_string(), core.options.max_stranger_connections_per_peer);
      } else {
        host_log().warn("Private host: addresses where no paired workstation has been seen hold all {} of their "
                        "connections: one holding none takes the oldest of the one holding the most",
                        core.options.max_stranger_connections);
      }
    }
    return false;
  }
  if (admission.displaced) {
    if (auto found = core.sessions.find(*admission.displaced); found != core.sessions.end()) {
      if (auto session = found->second.lock()) asio::post(session->executor(), [session] { session->displace(); });
    }
  }
  return true;
}

// Once the body budget is all back: gives the heap's free pages back after
// options.memory_return_delay, unless bodies are being received again then
// (the next time it is all back arms it anew).
void return_memory_soon(const std::shared_ptr<ServerCore>& core) {
  asio::post(core->strand, [core] {
    if (core->memory_return_pending || !core->options.return_memory) return;
    core->memory_return_pending = true;
    core->memory_timer.expires_after(core->options.memory_return_delay);
    core->memory_timer.async_wait([core](error_code ec) {
      core->memory_return_pending = false;
      if (ec || !core->budget->all_back()) return;
      asio::post(core->blocking, core->options.return_memory);
    });
  });
}

// How often the sweep below looks at the sessions' deadlines: a deadline is
// kept to within this of its time.
std::chrono::steady_clock::duration sweep_period(const ServerOptions& options) {
  using namespace std::chrono_literals;
  auto shortest = std::min({options.idle_timeout, options.header_timeout, options.stranger_idle_timeout,
                            options.stranger_header_timeout, options.stranger_body_timeout});
  return std::clamp<std::chrono::steady_clock::duration>(shortest / 4, 10ms, 1s);
}

// While there are sessions: closes each one whose read or write has run past
// its deadline (Session::expires_after), one timer for the whole server.
asio::awaitable<void> sweep_deadlines(std::shared_ptr<ServerCore> core) {
  const auto period = sweep_period(core->options);
  while (!core->sessions.empty()) {
    error_code ec;
    core->sweep_timer.expires_after(period);
    co_await core->sweep_timer.async_wait(asio::redirect_error(asio::use_awaitable, ec));
    if (ec) break;  // the server has ended
    const auto now = std::chrono::steady_clock::now();
    for (auto& [id, weak] : core->sessions) {
      auto session = weak.lock();
      if (session && session->past_deadline(now)) asio::post(session->executor(), [session] { session->expire(); });
    }
  }
  core->sweeping = false;
}

asio::awaitable<void> accept_loop(std::shared_ptr<ServerCore> core, tcp::acceptor& acceptor) {
  asio::steady_timer backoff(core->strand);
  error_code last_failure;
  while (!core->stopping) {
    error_code ec;
    auto socket = co_await acceptor.async_accept(core->io, asio::redirect_error(asio::use_awaitable, ec));
    if (core->stopping) break;
    if (ec) {
      // Accept failures are per connection (a peer that reset, descriptors
      // exhausted for a moment): keep serving, after a pause so a persistent
      // failure does not spin. Out of descriptors, the waiting connections
      // stay queued and are accepted as soon as one closes (the idle timeout
      // bounds how long that takes); they are not dropped, so the host's own
      // workstation is served then. Logged once per run of the same failure.
      if (ec != last_failure) host_log().warn("Private host could not accept a connection: {}", ec.message());
      last_failure = ec;
      backoff.expires_after(std::chrono::milliseconds(50));
      co_await backoff.async_wait(asio::redirect_error(asio::use_awaitable, ec));
      continue;
    }
    last_failure = {};
    error_code ignored;
    // A peer whose address cannot be read (it reset already) counts as LAN.
    error_code peer_unknown;
    auto remote = socket.remote_endpoint(peer_unknown);
    const bool lan = peer_unknown || core->options.is_lan_peer(remote.address());
    // Unreadable peers share one key: the unspecified address.
    const auto key = peer_unknown ? asio::ip::address() : api::peer_key(remote.address());
    if (lan && core->lan_connections < core->options.max_lan_connections) {
      auto& peer = core->lan_peers[key];
      if (peer.open >= core->options.max_lan_connections_per_peer) {
        if (!peer.share_logged) {
          host_log().warn("Private host: {} holds its share of {} LAN connections: further ones from it are closed "
                          "until one ends",
                          key.to_string(), core->options.max_lan_connections_per_peer);
          peer.share_logged = true;
        }
        if (peer.open == 0) core->lan_peers.erase(key);
        socket.close(ignored);
        continue;
      }
    }
    if (lan && core->lan_connections >= core->options.max_lan_connections) {
      // Closed at once, without an answer: a 503 would have to read the
      // request first (closing with it unread resets the connection and the
      // client loses the answer anyway), holding the descriptor longer.
      if (!core->lan_cap_logged) {
        host_log().warn("Private host reached its cap of {} LAN connections: further ones are closed until one ends",
                        core->options.max_lan_connections);
        core->lan_cap_logged = true;
      }
      socket.close(ignored);
      continue;
    }
    const std::uint64_t id = core->next_session++;
    const bool stranger = lan && !core->paired_peers.contains(key);
    // Refused the same way as over the cap.
    if (stranger && !place_stranger(*core, key, id)) {
      if (core->lan_peers[key].open == 0) core->lan_peers.erase(key);
      socket.close(ignored);
      continue;
    }
    std::optional<asio::ip::address> counted;
    if (lan) {
      ++core->lan_connections;
      ++core->lan_peers[key].open;
      counted = key;
    }
    // Answers are one small write each; Nagle would hold them back for the
    // next request's ACK on keep-alive connections.
    socket.set_option(tcp::no_delay(true), ignored);
    // Moved onto a connection worker, where it stays (runtime.hpp).
    const std::size_t worker = core->runtime.pick_worker();
    error_code moving;
    const auto protocol = socket.local_endpoint(moving).protocol();
    tcp::socket moved(core->runtime.worker_io(worker));
    if (!moving) {
      const auto handle = socket.release(moving);
      if (!moving) {
        moved.assign(protocol, handle, moving);
        if (moving) ::close(handle);
      }
    }
    if (moving) {
      host_log().warn("Private host could not serve a connection: {}", moving.message());
      socket.close(ignored);
      if (counted) forget_session(core, id, counted);
      continue;
    }
    auto session = std::make_shared<Session>(core, std::move(moved), core->runtime.worker_load(worker), id, stranger);
    core->sessions.emplace(id, session);
    if (!core->sweeping) {
      core->sweeping = true;
      asio::co_spawn(core->strand, sweep_deadlines(core), asio::detached);
    }
    asio::co_spawn(
        session->executor(), [session]() { return session->run(); },
        [core, id, counted](std::exception_ptr failure) {
          if (failure) {
            try {
              std::rethrow_exception(failure);
            } catch (const std::exception& e) {
              host_log().error("Private host connection failed: {}", e.what());
            } catch (...) {
              host_log().error("Private host connection failed.");
            }
          }
          forget_session(core, id, counted);
        });
  }
  --core->accepting;
  core->drained_timer.cancel();
}

// Waits for the shutdown signal, then drains the server.
asio::awaitable<void> run_private_host(std::shared_ptr<ServerCore> core) {
  for (tcp::acceptor* acceptor : {&core->acceptor, core->loopback_acceptor ? &*core->loopback_acceptor : nullptr}) {
    if (!acceptor) continue;
    ++core->accepting;
    asio::co_spawn(core->strand, accept_loop(core, *acceptor), asio::detached);
  }
  if (!core->shutdown_requested) {
    error_code ec;
    co_await core->shutdown_timer.async_wait(asio::redirect_error(asio::use_awaitable, ec));
  }
  core->stopping = true;
  error_code ignored;
  core->acceptor.cancel(ignored);
  core->acceptor.close(ignored);
  if (core->loopback_acceptor) {
    core->loopback_acceptor->cancel(ignored);
    core->loopback_acceptor->close(ignored);
  }
  for (auto& [id, weak] : core->sessions) {
    if (auto session = weak.lock()) asio::post(session->executor(), [session] { session->close_if_idle(); });
  }
  while (core->accepting > 0 || !core->sessions.empty()) {
    error_code ec;
    core->drained_timer.expires_at(std::chrono::steady_clock::time_point::max());
    co_await core->drained_timer.async_wait(asio::redirect_error(asio::use_awaitable, ec));
  }
  core->sweep_timer.cancel();
  core->memory_timer.cancel();
  // The last request is done: the database closes with the router state.
  core->router.reset();
}

}  // namespace

ServingHost spawn_private_host(Runtime& runtime, tcp::acceptor listener, Router router, ServerOptions options) {
  fix_heap_thresholds();
  error_code ec;
  auto local = listener.local_endpoint(ec);
  auto loopback = loopback_listener_beside(listener, runtime.io());
  auto core = std::make_shared<ServerCore>(runtime, std::move(listener), std::move(router), std::move(options));
  core->loopback_acceptor = std::move(loopback);
  core->budget = std::make_shared<BodyBudget>(core->options.body_budget_bytes, [weak = std::weak_ptr<ServerCore>(core)] {
    if (auto alive = weak.lock()) return_memory_soon(alive);
  });
  auto state = std::make_shared<ServerTask::State>();
  asio::co_spawn(core->strand, run_private_host(core), [state](std::exception_ptr failure) {
    if (failure) {
      try {
        std::rethrow_exception(failure);
      } catch (const std::exception& e) {
        host_log().error("VELLUMO Private host stopped unexpectedly: {}", e.what());
      } catch (...) {
        host_log().error("VELLUMO Private host stopped unexpectedly: unknown failure");
      }
    }
    std::lock_guard lock(state->mutex);
    state->done = true;
    state->ended.notify_all();
  });
  ShutdownSender sender([core] {
    asio::post(core->strand, [core] {
      core->shutdown_requested = true;
      core->shutdown_timer.cancel();
    });
  });
  return ServingHost{ServerTask(state), std::move(sender), local};
}

}  // namespace vellumo::server
