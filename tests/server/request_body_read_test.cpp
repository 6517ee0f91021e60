/*
 * Checks how a request body is read, using Beast's in-memory stream in place of a socket.
 * read_request fills the buffer, then runs the header read, the body limit and the body read in
 * one coroutine, and returns the body, the bytes left over and the cost in stream reads and
 * handlers. The order matters, because the body read carries on from the parser and the buffered
 * bytes that the header read leaves. The tests vary where the request is cut, how much a read
 * brings and how the body compares with its limit.
 */
#include <string>
#include <vector>

#include <utility>  // before Asio: Boost 1.74's awaitable.hpp needs std::exchange

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/beast/_experimental/test/stream.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <gtest/gtest.h>

#include "empty_coroutine.hpp"

#include "private_server/request_body_read.hpp"
#include "private_server/request_header_read.hpp"

namespace vellumo::server {
namespace {

namespace http = boost::beast::http;
using boost::system::error_code;

// When ec is set, body stays empty, while left and the two counts are filled in either way.
struct BodyRead {
  error_code ec;
  std::string body;
  std::string left;  // what stays in the buffer for the next request
  std::size_t stream_reads = 0;
  std::size_t handlers = 0;  // that the io_context ran
};

// `first` is what the session's first read brought (header and all); the
// rest arrives `read_size` bytes a read, then the peer closes.
BodyRead read_request(const std::string& first, const std::string& rest, std::size_t read_size, std::size_t limit) {
  boost::asio::io_context io;
  boost::beast::test::stream stream(io, rest);
  stream.read_size(read_size);
  // Closed before anything runs: the bytes of `rest` can still be read, and a body shorter than
  // announced then ends in an error instead of a wait for more.
  stream.close_remote();
  boost::beast::flat_buffer buffer;
  boost::asio::buffer_copy(buffer.prepare(first.size()), boost::asio::buffer(first));
  buffer.commit(first.size());
  RequestParser parser;
  limit_header(parser);
  BodyRead read;
  boost::asio::co_spawn(
      io,
      [&]() -> boost::asio::awaitable<void> {
        read.ec = co_await read_request_header(stream, buffer, parser);
        if (read.ec) co_return;
        // The limit is set once the header is known and before any body is read; a refusal here is
        // reported with the same error as a body that outgrows the limit while being read.
        if (!limit_body(parser, limit)) {
          read.ec = http::error::body_limit;
          co_return;
        }
        read.ec = co_await read_request_body(stream, buffer, parser);
      },
      boost::asio::detached);
  read.handlers = io.run();
  if (!read.ec) read.body = parser.get().body();
  read.left = boost::beast::buffers_to_string(buffer.data());
  read.stream_reads = stream.nread();
  return read;
}

const std::string NEXT = "GET /next HTTP/1.1\r\nHost: x\r\n\r\n";
std::string with_length(const std::string& body) {
  return "POST /api/app/payees HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}
// Two chunks of 5 and 3 bytes, which join to the 8 bytes {"a":12}; the chunk of size 0 ends the
// body.
const std::string CHUNKED =
    "POST /api/app/payees HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"
    "5\r\n{\"a\":\r\n3\r\n12}\r\n0\r\n\r\n";

// Without a read and without a handler of its own: a read that completes
// by a post hands the connection to another worker.
TEST(RequestBodyRead, ABodyThatCameWithItsHeaderIsTakenFromTheBufferWithoutAReadAndTheNextRequestStays) {
  struct Case {
    const char* what;
    std::string first;
  };
  const std::vector<Case> cases = {
      {"with a length", with_length(R"({"a":12})") + NEXT},
      {"chunked", CHUNKED + NEXT},
  };
  for (const auto& c : cases) {
    BodyRead read = read_request(c.first, "", 1, 1024);
    EXPECT_FALSE(read.ec) << c.what << ": " << read.ec.message();
    EXPECT_EQ(read.body, R"({"a":12})") << c.what;
    EXPECT_EQ(read.left, NEXT) << c.what;
    EXPECT_EQ(read.stream_reads, 0u) << c.what;
    // Compared with an empty coroutine because co_spawn itself costs handlers; an equal count
    // means the two reads added none.
    EXPECT_EQ(read.handlers, handlers_of_an_empty_coroutine()) << c.what;
  }
}

TEST(RequestBodyRead, ABodyThatArrivesLaterIsReadWhicheverWayItIsCut) {
  const std::string body(5000, 'b');
  const std::string whole = with_length(body);
  const std::string chunked = CHUNKED;
  // The first read ends right after the header, one byte into the body, or ten bytes before its
  // end. NEXT follows the body, so a large read can run past it and the body must still be exactly
  // 5000 bytes.
  for (std::size_t cut : {whole.size() - body.size(), whole.size() - body.size() + 1, whole.size() - 10}) {
    for (std::size_t read_size : {1, 7, 65536}) {
      BodyRead read = read_request(whole.substr(0, cut), whole.substr(cut) + NEXT, read_size, 1 << 20);
      EXPECT_FALSE(read.ec) << cut << "/" << read_size << ": " << read.ec.message();
      EXPECT_EQ(read.body, body) << cut << "/" << read_size;
    }
  }
  // Starts just after the header's blank line and moves 3 bytes at a time through the 23 bytes of
  // chunks, so cuts fall after a size line, inside data and between a CR and its LF.
  for (std::size_t cut = chunked.find("\r\n\r\n") + 4; cut < chunked.size(); cut += 3) {
    BodyRead read = read_request(chunked.substr(0, cut), chunked.substr(cut), 2, 1024);
    EXPECT_FALSE(read.ec) << "chunked cut at " << cut << ": " << read.ec.message();
    EXPECT_EQ(read.body, R"({"a":12})") << "chunked cut at " << cut;
  }
}

TEST(RequestBodyRead, ABodyOverTheLimitOrCutShortIsRefusedAlsoWhenBuffered) {
  struct Case {
    const char* what;
    std::string first, rest;
    http::error expected;
  };
  const std::string chunked_large =
      "POST /a HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n400\r\n" + std::string(1024, 'c') + "\r\n0\r\n\r\n";
  const std::string cut = with_length(std::string(100, 'd'));
  const std::vector<Case> cases = {
      {"a chunked body over the limit, buffered", chunked_large, "", http::error::body_limit},
      {"a chunked body over the limit, arriving", chunked_large.substr(0, 70), chunked_large.substr(70),
       http::error::body_limit},
      {"a body cut short by the peer", cut.substr(0, cut.size() - 10), "", http::error::partial_message},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_request(c.first, c.rest, 16, 512).ec, c.expected) << c.what;
  }
}

}  // namespace
}  // namespace vellumo::server
