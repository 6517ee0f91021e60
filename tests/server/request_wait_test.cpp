#include <chrono>
#include <string>
#include <thread>

#include <utility>  // before Asio: Boost 1.74's awaitable.hpp needs std::exchange

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <gtest/gtest.h>

#include "empty_coroutine.hpp"

#include "private_server/request_wait.hpp"

namespace vellumo::server {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;
using boost::system::error_code;

// A connected pair on loopback, the server's end non-blocking as the
// session's is (or left blocking, as when the system refuses that).
struct Pair {
  asio::io_context io;
  tcp::socket client{io};
  tcp::socket server{io};
  explicit Pair(bool non_blocking = true) {
    tcp::acceptor acceptor(io, {asio::ip::address_v4::loopback(), 0});
    client.connect(acceptor.local_endpoint());
    server = acceptor.accept();
    server.non_blocking(non_blocking);
  }
};

struct Read {
  error_code ec = asio::error::would_block;  // not finished
  std::string bytes;
  std::size_t handlers = 0;
};

// Runs read_when_ready on the pair's server end; `meanwhile` runs on another
// thread while the io_context runs.
template <class Meanwhile>
Read read_on(Pair& pair, std::size_t most, Meanwhile meanwhile) {
  Read read;
  boost::beast::flat_buffer buffer;
  bool waited = false;
  asio::co_spawn(
      pair.io,
      [&]() -> asio::awaitable<void> {
        read.ec = co_await read_when_ready(pair.server, buffer, most, waited);
        read.bytes = boost::beast::buffers_to_string(buffer.data());
      },
      asio::detached);
  std::thread other(meanwhile);
  read.handlers = pair.io.run();
  other.join();
  return read;
}

TEST(RequestWait, BytesThatHaveArrivedAreReadAtOnceWithoutAHandlerOfTheirOwn) {
  Pair pair;
  asio::write(pair.client, asio::buffer(std::string("GET / HTTP/1.1\r\n")));
  // Arrived before the read begins: loopback delivers within the write.
  const Read read = read_on(pair, 4096, [] {});
  EXPECT_FALSE(read.ec) << read.ec.message();
  EXPECT_EQ(read.bytes, "GET / HTTP/1.1\r\n");
  // An asynchronous read that needed no wait would complete by a post,
  // which hands the connection to another worker.
  EXPECT_EQ(read.handlers, handlers_of_an_empty_coroutine());
}

TEST(RequestWait, OnASocketLeftBlockingEveryReadIsAsios) {
  // A read right here would block the worker until the peer sends: even
  // bytes that have arrived are read by Asio, a handler of their own.
  Pair pair(false);
  asio::write(pair.client, asio::buffer(std::string("GET / HTTP/1.1\r\n")));
  const Read read = read_on(pair, 4096, [] {});
  EXPECT_FALSE(read.ec) << read.ec.message();
  EXPECT_EQ(read.bytes, "GET / HTTP/1.1\r\n");
  EXPECT_GT(read.handlers, handlers_of_an_empty_coroutine());
}

TEST(RequestWait, ReadsNoMoreThanItIsAllowed) {
  Pair pair;
  asio::write(pair.client, asio::buffer(std::string(100, 'x')));
  const Read read = read_on(pair, 10, [] {});
  EXPECT_FALSE(read.ec) << read.ec.message();
  EXPECT_EQ(read.bytes, std::string(10, 'x'));
}

TEST(RequestWait, WhatTheConnectionBringsLaterEndsTheWait) {
  struct Case {
    const char* name;
    bool close;  // the peer closes instead of sending
    error_code expected;
    std::string bytes;
  };
  const Case cases[] = {
      {"bytes sent later", false, {}, "POST /api/app/payees HTTP/1.1\r\n"},
      {"the peer closes", true, asio::error::eof, ""},
  };
  for (const Case& c : cases) {
    Pair pair;
    const Read read = read_on(pair, 4096, [&] {
      // Nothing has arrived when the read begins (no timing is asserted:
      // a late start only makes it read at once instead).
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (c.close) {
        pair.client.close();
      } else {
        asio::write(pair.client, asio::buffer(c.bytes));
      }
    });
    EXPECT_EQ(read.ec, c.expected) << c.name << ": " << read.ec.message();
    EXPECT_EQ(read.bytes, c.bytes) << c.name;
  }
}

TEST(RequestWait, ACancelOfTheSocketEndsTheWait) {
  Pair pair;
  const Read read = read_on(pair, 4096, [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // As the session's close_if_idle does, on the socket's executor.
    asio::post(pair.io, [&] { pair.server.cancel(); });
  });
  EXPECT_EQ(read.ec, asio::error::operation_aborted) << read.ec.message();
  EXPECT_EQ(read.bytes, "");
}

}  // namespace
}  // namespace vellumo::server
