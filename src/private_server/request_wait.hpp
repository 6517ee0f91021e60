#pragma once

// The session's wait for the first bytes of the next request on a kept-alive
// connection. The socket must be in non-blocking mode (set once per
// connection).
//
// What has arrived already is read right here. Asio's async_read_some
// completes a read that needed no wait by posting it, which wakes an idle
// worker and hands the connection to it: measured on saves over one
// connection, a client that answers at once made that the usual case, a
// hand-off and three wake-ups a request. Only when nothing has arrived does
// the session wait, for readiness alone (no read is tried twice), and read
// after it on the worker that saw the bytes come. The stream's deadline is the
// caller's; a cancel of the socket ends the wait with operation_aborted.

#include <cstddef>
#include <utility>  // before Asio: Boost 1.74's awaitable.hpp needs std::exchange

#include <boost/asio/awaitable.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>

namespace vellumo::server {

// Reads at most `most` bytes into `buffer`, at least one unless it fails (an
// ended connection answers boost::asio::error::eof).
template <class Socket>
boost::asio::awaitable<boost::system::error_code> read_when_ready(Socket& socket, boost::beast::flat_buffer& buffer,
                                                                  std::size_t most) {
  for (;;) {
    boost::system::error_code ec;
    const std::size_t got = socket.read_some(buffer.prepare(most), ec);
    if (!ec) {
      buffer.commit(got);
      co_return ec;
    }
    if (ec != boost::asio::error::would_block && ec != boost::asio::error::try_again) co_return ec;
    co_await socket.async_wait(Socket::wait_read, boost::asio::redirect_error(boost::asio::use_awaitable, ec));
    if (ec) co_return ec;
  }
}

}  // namespace vellumo::server
