#pragma once

// The session's write of an answer. On a socket in non-blocking mode (the
// session sets it once per connection) what it takes at once is written
// right here, the rest, if any, by Beast's asynchronous write; on one the
// system refused it, all by the asynchronous write (a write here would
// block the worker until the peer has read a large answer). Asio completes an
// asynchronous write that needed no wait by posting it, which wakes an
// idle worker and hands the connection to it, for every answer; an answer
// of a few hundred bytes always fits the socket's send buffer. The
// stream's deadline is the caller's.

#include <utility>  // before Asio: Boost 1.74's awaitable.hpp needs std::exchange

#include <boost/asio/awaitable.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/http/serializer.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>

namespace vellumo::server {

template <class Socket>
boost::asio::awaitable<boost::system::error_code> write_response(
    Socket& socket, boost::beast::http::response<boost::beast::http::string_body>& res) {
  namespace http = boost::beast::http;
  http::response_serializer<http::string_body> serializer(res);
  boost::system::error_code ec;
  if (socket.non_blocking()) {
    while (!serializer.is_done()) {
      http::write_some(socket, serializer, ec);
      if (ec) break;
    }
    if (ec != boost::asio::error::would_block && ec != boost::asio::error::try_again) co_return ec;
    ec = {};
  }
  co_await http::async_write(socket, serializer, boost::asio::redirect_error(boost::asio::use_awaitable, ec));
  co_return ec;
}

}  // namespace vellumo::server
