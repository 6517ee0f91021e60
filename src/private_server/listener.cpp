// The server task: the accept loop, the shutdown signal and the wait for the
// last connection (run_private_host and private_host_shutdown_signal).

#include <condition_variable>
#include <mutex>

#include <boost/asio/detached.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/post.hpp>

#include "private_server/host_log.hpp"
#include "private_server/http_server.hpp"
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

void forget_session(const std::shared_ptr<ServerCore>& core, std::uint64_t id) {
  asio::post(core->strand, [core, id] {
    core->sessions.erase(id);
    core->drained_timer.cancel();
  });
}

asio::awaitable<void> accept_loop(std::shared_ptr<ServerCore> core) {
  asio::steady_timer backoff(core->strand);
  while (!core->stopping) {
    error_code ec;
    auto socket = co_await core->acceptor.async_accept(asio::make_strand(core->io),
                                                       asio::redirect_error(asio::use_awaitable, ec));
    if (core->stopping) break;
    if (ec) {
      // Accept failures are per connection (a peer that reset, descriptors
      // exhausted for a moment): keep serving, after a pause so a persistent
      // failure does not spin.
      host_log().warn("Private host could not accept a connection: {}", ec.message());
      backoff.expires_after(std::chrono::milliseconds(50));
      co_await backoff.async_wait(asio::redirect_error(asio::use_awaitable, ec));
      continue;
    }
    error_code ignored;
    // Answers are one small write each; Nagle would hold them back for the
    // next request's ACK on keep-alive connections.
    socket.set_option(tcp::no_delay(true), ignored);
    auto session = std::make_shared<Session>(core, tcp::socket(std::move(socket)));
    std::uint64_t id = core->next_session++;
    core->sessions.emplace(id, session);
    asio::co_spawn(
        session->executor(), [session]() { return session->run(); },
        [core, id](std::exception_ptr failure) {
          if (failure) {
            try {
              std::rethrow_exception(failure);
            } catch (const std::exception& e) {
              host_log().error("Private host connection failed: {}", e.what());
            } catch (...) {
              host_log().error("Private host connection failed.");
            }
          }
          forget_session(core, id);
        });
  }
  core->accepting = false;
  core->drained_timer.cancel();
}

// Waits for the shutdown signal, then drains the server.
asio::awaitable<void> run_private_host(std::shared_ptr<ServerCore> core) {
  asio::co_spawn(core->strand, accept_loop(core), asio::detached);
  if (!core->shutdown_requested) {
    error_code ec;
    co_await core->shutdown_timer.async_wait(asio::redirect_error(asio::use_awaitable, ec));
  }
  core->stopping = true;
  error_code ignored;
  core->acceptor.cancel(ignored);
  core->acceptor.close(ignored);
  for (auto& [id, weak] : core->sessions) {
    if (auto session = weak.lock()) asio::post(session->executor(), [session] { session->close_if_idle(); });
  }
  while (core->accepting || !core->sessions.empty()) {
    error_code ec;
    core->drained_timer.expires_at(std::chrono::steady_clock::time_point::max());
    co_await core->drained_timer.async_wait(asio::redirect_error(asio::use_awaitable, ec));
  }
  // The last request is done: the database closes with the router state.
  core->router.reset();
}

}  // namespace

ServingHost spawn_private_host(Runtime& runtime, tcp::acceptor listener, Router router) {
  error_code ec;
  auto local = listener.local_endpoint(ec);
  auto core = std::make_shared<ServerCore>(runtime, std::move(listener), std::move(router));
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
