#pragma once

// The session's read of a request body into its parser, as Beast's
// async_read does, after the header (read_request_header). The parser's body
// limit and the stream's deadline are the caller's.
//
// A body that came whole with its header (every small save) is parsed from
// the buffer here: Beast's read, needing no I/O, would complete by a post,
// which wakes an idle worker and hands the request to it.

#include <utility>  // before Asio: Boost 1.74's awaitable.hpp needs std::exchange

#include <boost/asio/awaitable.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>

#include "private_server/request_framing.hpp"

namespace vellumo::server {

template <class Stream>
boost::asio::awaitable<boost::system::error_code> read_request_body(Stream& stream, boost::beast::flat_buffer& buffer,
                                                                    RequestParser& parser) {
  namespace http = boost::beast::http;
  boost::system::error_code ec;
  if (!parser.is_done() && buffer.size() > 0) {
    // As async_read parses: on past each chunk while bytes remain.
    parser.eager(true);
    const std::size_t used = parser.put(buffer.data(), ec);
    buffer.consume(used);
    if (ec == http::error::need_more) ec = {};
    if (ec) co_return ec;
  }
  if (parser.is_done()) co_return ec;
  co_await http::async_read(stream, buffer, parser, boost::asio::redirect_error(boost::asio::use_awaitable, ec));
  co_return ec;
}

}  // namespace vellumo::server
