#include <string>
#include <thread>

#include <utility>  // before Asio: Boost 1.74's awaitable.hpp needs std::exchange

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <gtest/gtest.h>

#include "empty_coroutine.hpp"

#include "private_server/response_write.hpp"

namespace vellumo::server {
namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using asio::ip::tcp;
using boost::system::error_code;

struct Written {
  http::response<http::string_body> response;
  std::size_t handlers = 0;  // that the io_context ran
};

// An answer written on a loopback socket, non-blocking as the session sets
// it (or left blocking, as when the system refuses that); the peer reads it
// only once the write has begun.
Written written(const std::string& body, bool non_blocking = true) {
  asio::io_context io;
  tcp::acceptor acceptor(io, {asio::ip::address_v4::loopback(), 0});
  tcp::socket client(io);
  client.connect(acceptor.local_endpoint());
  tcp::socket server = acceptor.accept();
  server.non_blocking(non_blocking);

  http::response<http::string_body> res{http::status::ok, 11};
  res.set(http::field::content_type, "application/json");
  res.body() = body;
  res.prepare_payload();
  error_code wrote = asio::error::would_block;
  asio::co_spawn(
      io, [&]() -> asio::awaitable<void> { wrote = co_await write_response(server, res); }, asio::detached);
  // Reading on another thread: an answer larger than the socket's buffers
  // can only finish once the peer reads.
  http::response<http::string_body> got;
  std::thread reader([&] {
    boost::beast::flat_buffer buffer;
    error_code ec;
    http::read(client, buffer, got, ec);
    EXPECT_FALSE(ec) << ec.message();
  });
  const std::size_t handlers = io.run();
  reader.join();
  EXPECT_FALSE(wrote) << wrote.message();
  return {std::move(got), handlers};
}

TEST(ResponseWrite, AnAnswerArrivesWholeWhetherTheSocketTakesItAtOnceOrNot) {
  for (std::size_t size : {0u, 200u, 16u << 20}) {
    std::string body(size, 'x');
    for (std::size_t i = 0; i < size; i += 4096) body[i] = static_cast<char>('a' + (i / 4096) % 26);
    auto [got, handlers] = written(body);
    EXPECT_EQ(got.result_int(), 200u) << size;
    EXPECT_EQ(got[http::field::content_type], "application/json") << size;
    EXPECT_TRUE(got.body() == body) << size << " bytes: " << got.body().size() << " arrived";
    // An answer the socket takes at once is written without a handler of
    // its own: an asynchronous write would complete by a post, which hands
    // the connection to another worker.
    if (size < 4096) {
      EXPECT_EQ(handlers, handlers_of_an_empty_coroutine()) << size;
    }
  }
}

TEST(ResponseWrite, OnASocketLeftBlockingTheAnswerIsWrittenByAsioAlone) {
  // A write right here would block the worker until the peer has read a
  // large answer: every answer goes through the asynchronous write instead,
  // whose completion is a handler of its own.
  for (std::size_t size : {200u, 16u << 20}) {
    std::string body(size, 'y');
    auto [got, handlers] = written(body, false);
    EXPECT_TRUE(got.body() == body) << size << " bytes: " << got.body().size() << " arrived";
    EXPECT_GT(handlers, handlers_of_an_empty_coroutine()) << size;
  }
}

}  // namespace
}  // namespace vellumo::server
