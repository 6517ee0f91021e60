#pragma once

// The session's read of a request header: Beast's async_read_header, read
// by read, with the header's bytes counted against HEADER_LIMIT across the
// reads (see header_within_limit). A template over the stream so that tests
// can feed it in pieces.

#include <cstddef>
#include <utility>  // before Asio: Boost 1.74's awaitable.hpp needs std::exchange

#include <boost/asio/awaitable.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>

#include "private_server/request_framing.hpp"

namespace vellumo::server {

// Reads a request header into the parser as Beast's async_read_header does,
// read by read, and ends with http::error::header_limit as soon as the
// parser has taken more than HEADER_LIMIT bytes of it. The stream's deadline
// is the caller's.
//
// What the buffer holds already (the session's first read brings the whole
// header of a small request) is parsed here, without Beast's read: a read
// that needs no I/O completes by a post, which wakes an idle worker and
// hands the request to it, on every request.
template <class Stream>
boost::asio::awaitable<boost::system::error_code> read_request_header(Stream& stream,
                                                                      boost::beast::flat_buffer& buffer,
                                                                      RequestParser& parser) {
  namespace http = boost::beast::http;
  parser.eager(false);
  std::size_t taken = 0;
  boost::system::error_code ec;
  if (buffer.size() > 0) {
    const std::size_t used = parser.put(buffer.data(), ec);
    buffer.consume(used);
    taken += used;
    if (ec == http::error::need_more) ec = {};
    if (ec) co_return ec;
    if (!header_within_limit(taken)) co_return http::error::header_limit;
  }
  while (!parser.is_header_done()) {
    taken += co_await http::async_read_some(stream, buffer, parser,
                                            boost::asio::redirect_error(boost::asio::use_awaitable, ec));
    if (ec) break;
    if (!header_within_limit(taken)) {
      ec = http::error::header_limit;
      break;
    }
  }
  co_return ec;
}

}  // namespace vellumo::server
