#include <cstddef>
#include <string>
#include <vector>

#include <utility>  // before Asio: Boost 1.74's awaitable.hpp needs std::exchange

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/beast/_experimental/test/stream.hpp>
#include <gtest/gtest.h>

#include "private_server/request_header_read.hpp"

namespace vellumo::server {
namespace {

namespace http = boost::beast::http;
using boost::system::error_code;

struct HeaderRead {
  error_code ec;
  std::size_t fields = 0;
};

// `first` is in the buffer already (a session's first read); the rest
// arrives `read_size` bytes a read, then the peer closes.
HeaderRead read_header(const std::string& first, const std::string& rest, std::size_t read_size) {
  boost::asio::io_context io;
  boost::beast::test::stream stream(io, rest);
  stream.read_size(read_size);
  stream.close_remote();
  boost::beast::flat_buffer buffer;
  boost::asio::buffer_copy(buffer.prepare(first.size()), boost::asio::buffer(first));
  buffer.commit(first.size());
  RequestParser parser;
  limit_header(parser);
  HeaderRead read;
  boost::asio::co_spawn(
      io, [&]() -> boost::asio::awaitable<void> { read.ec = co_await read_request_header(stream, buffer, parser); },
      boost::asio::detached);
  io.run();
  if (!read.ec) read.fields = static_cast<std::size_t>(std::distance(parser.get().begin(), parser.get().end()));
  return read;
}

// 24 bytes, and 9 bytes a field.
const std::string START = "GET /aaaaaaaa HTTP/1.1\r\n";
std::string fields(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += "X: aaaa\r\n";
  return text;
}

TEST(RequestHeaderRead, AHeaderOverTheLimitIsRefusedHoweverItArrives) {
  struct Case {
    const char* what;
    std::string first, rest;
    std::size_t read_size;
  };
  // Each read ends three bytes into a field: Beast then takes the fields
  // read so far and starts its limit afresh with the next read.
  const std::string pieces = START + fields(5000) + "\r\n";
  const std::vector<Case> cases = {
      {"in reads ending inside a field", pieces.substr(0, 27), pieces.substr(27), 9},
      {"at once, a long start line then fields", "GET /" + std::string(8000, 'a') + " HTTP/1.1\r\n" + fields(1000) + "\r\n",
       "", 1},
      {"at once, one byte over", START + fields(1817) + "X: " + std::string(1, 'a') + "\r\n\r\n", "", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_header(c.first, c.rest, c.read_size).ec, http::error::header_limit) << c.what;
  }
}

TEST(RequestHeaderRead, AHeaderWithinTheLimitIsReadWhicheverWayItArrives) {
  // 24 + 1817 * 9 + 5 + 2 = 16384 bytes: exactly the limit.
  const std::string header = START + fields(1817) + "X: \r\n\r\n";
  ASSERT_EQ(header.size(), HEADER_LIMIT);
  for (std::size_t read_size : {1, 9, 512, 65536}) {
    HeaderRead read = read_header(header.substr(0, 27), header.substr(27), read_size);
    EXPECT_FALSE(read.ec) << read_size << ": " << read.ec.message();
    EXPECT_EQ(read.fields, 1818u) << read_size;
  }
}

}  // namespace
}  // namespace vellumo::server
