/*
 * Opens the second listener as a chain of steps sharing one error code: the first failure skips
 * the later steps, and the single check at the end logs it and gives up the listener.
 */
#include "private_server/loopback_listener.hpp"

#include <sys/socket.h>

#include <boost/asio/detail/socket_option.hpp>

#include "private_server/host_log.hpp"

namespace vellumo::server {

namespace {

using boost::asio::ip::tcp;
using ReusePort = boost::asio::detail::socket_option::boolean<SOL_SOCKET, SO_REUSEPORT>;

}  // namespace

std::optional<tcp::acceptor> loopback_listener_beside(tcp::acceptor& wildcard, boost::asio::io_context& io) {
  boost::system::error_code ec;
  const auto bound = wildcard.local_endpoint(ec);
  if (ec || !bound.address().is_v4() || bound.address() != boost::asio::ip::address_v4::any()) return std::nullopt;
  const tcp::endpoint loopback(boost::asio::ip::address_v4::loopback(), bound.port());
  tcp::acceptor listener(io);
  wildcard.set_option(ReusePort(true), ec);
  if (!ec) listener.open(loopback.protocol(), ec);
  if (!ec) listener.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) listener.set_option(ReusePort(true), ec);
  if (!ec) listener.bind(loopback, ec);
  if (!ec) listener.listen(boost::asio::socket_base::max_listen_connections, ec);
  // Kept apart from ec so that the flag is cleared after a failed step too, without overwriting
  // that step's error.
  boost::system::error_code cleared;
  wildcard.set_option(ReusePort(false), cleared);
  // A flag that could not be cleared also counts as failure, even with the listener already
  // listening; returning then destroys it, which closes its socket.
  if (ec || cleared) {
    host_log().warn("Private host could not open its own listener on {}:{}; loopback shares the LAN's: {}",
                    loopback.address().to_string(), loopback.port(), (ec ? ec : cleared).message());
    return std::nullopt;
  }
  return listener;
}

}  // namespace vellumo::server
