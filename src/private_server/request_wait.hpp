#pragma once

// The session's wait for the first bytes of the next request on a kept-alive
// connection. The read right here (below) is only tried on a socket in
// non-blocking mode (the session sets it once per connection): on a socket
// the system refused it, that read would block the worker and every
// connection it serves until the peer sends, so such a connection's reads
// are Asio's from the first, as after a wait (`waited`).
//
// What has arrived already is read right here. Asio's async_read_some
// completes a read that needed no wait by posting it, which on an io_context
// of several threads wakes an idle one and hands the connection to it:
// measured on saves over one connection, a client that answers at once made
// that the usual case, a hand-off and three wake-ups a request. Once a read
// here has found nothing, the connection's reads are Asio's (`waited`): on a
// connection worker (an io_context of one thread) its post runs on the same
// thread, queued without a lock, and its wait re-arms nothing in epoll,
// where async_wait re-armed the socket on every wait. Asio (1.74) still
// tries the read first, which fails when nothing has come. Measured on
// guarded reads at 8 and 64 connections: half of the requests waited, and
// each wait cost a failed read and the re-arm; the re-arm is gone (0.5 of
// 5.5 system calls a request). Before that read the worker first serves
// what else it has queued (a post on its own queue, no wake-up): the
// answer just written has reached the peer, and by the time the worker
// comes back its next request has often come too (at 64 connections over
// 8 workers the failed reads went from 1 a request to none). The stream's
// deadline is the caller's; a cancel of the socket ends the wait with
// operation_aborted.

#include <cstddef>
#include <utility>  // before Asio: Boost 1.74's awaitable.hpp needs std::exchange

#include <boost/asio/awaitable.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>

namespace vellumo::server {

// Reads at most `most` bytes into `buffer`, at least one unless it fails (an
// ended connection answers boost::asio::error::eof). `waited`, kept by the
// caller from one read of the connection to the next (false at first): set
// once a read found nothing and had to wait.
template <class Socket>
boost::asio::awaitable<boost::system::error_code> read_when_ready(Socket& socket, boost::beast::flat_buffer& buffer,
                                                                  std::size_t most, bool& waited) {
  boost::system::error_code ec;
  if (!socket.non_blocking()) waited = true;
  if (!waited) {
    const std::size_t got = socket.read_some(buffer.prepare(most), ec);
    if (!ec) {
      buffer.commit(got);
      co_return ec;
    }
    if (ec != boost::asio::error::would_block && ec != boost::asio::error::try_again) co_return ec;
    ec = {};
    waited = true;
  }
  co_await boost::asio::post(boost::asio::use_awaitable);
  const std::size_t got =
      co_await socket.async_read_some(buffer.prepare(most), boost::asio::redirect_error(boost::asio::use_awaitable, ec));
  if (ec) co_return ec;
  buffer.commit(got);
  co_return ec;
}

}  // namespace vellumo::server
