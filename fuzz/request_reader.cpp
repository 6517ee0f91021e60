// The request reader: bytes from a connection framed into requests the way a
// session reads them (the header under its limit, then the body under its
// own), with the connection's bytes arriving in arbitrary pieces.
//
// Input: the first byte chooses how the bytes arrive (0: all at once, else
// pieces of 1..255 bytes, the sizes cycling through the next bytes); the
// rest is what the peer sends.
//
// Invariants: the pieces do not change what is read; a request read is
// within the limits; one written back out reads as the same request; the
// host's header rules hold on whatever the parser lets through.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/asio/buffer.hpp>
#include <boost/asio/error.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include "fuzz_check.hpp"
#include "private_server/request_framing.hpp"
#include "private_server/request_rules.hpp"

namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using boost::system::error_code;
using namespace vellumo::server;

// A connection whose reads return the peer's bytes in the given piece sizes.
class PieceStream {
 public:
  PieceStream(std::string_view wire, std::string_view sizes) : wire_(wire), sizes_(sizes) {}

  template <class Buffers>
  std::size_t read_some(const Buffers& buffers, error_code& ec) {
    ec = {};
    if (wire_.empty()) {
      ec = asio::error::eof;
      return 0;
    }
    std::size_t piece = wire_.size();
    if (!sizes_.empty()) {
      piece = std::max<std::size_t>(1, static_cast<unsigned char>(sizes_[next_++ % sizes_.size()]));
    }
    std::size_t copied = asio::buffer_copy(buffers, asio::buffer(wire_.data(), std::min(piece, wire_.size())));
    wire_.remove_prefix(copied);
    delivered_ += copied;
    return copied;
  }
  template <class Buffers>
  std::size_t read_some(const Buffers& buffers) {
    error_code ec;
    std::size_t n = read_some(buffers, ec);
    if (ec) throw boost::system::system_error(ec);
    return n;
  }

  std::size_t delivered() const { return delivered_; }

 private:
  std::string_view wire_;
  std::string_view sizes_;
  std::size_t next_ = 0;
  std::size_t delivered_ = 0;
};

struct Framed {
  std::string method, target, body;
  unsigned version = 0;
  std::vector<std::pair<std::string, std::string>> fields;
  bool keep_alive = false;
  bool operator==(const Framed&) const = default;
};

// How a connection ended: after these requests, with this last step.
enum class End { closed, refused_header, too_large, broken, keep_alive_cap };

struct Connection {
  std::vector<Framed> requests;
  End end = End::closed;
  unsigned refusal_status = 0;
  std::string error;  // the last read's error, for the log only
  bool operator==(const Connection& o) const {
    return requests == o.requests && end == o.end && refusal_status == o.refusal_status;
  }
};

Framed snapshot(const Request& req) {
  Framed f{std::string(req.method_string()), std::string(req.target()), req.body(), req.version(), {}, req.keep_alive()};
  for (const auto& field : req) f.fields.emplace_back(std::string(field.name_string()), std::string(field.value()));
  return f;
}

void check_header_rules(const Request& req) {
  const std::string target(req.target());
  std::string_view path = target_path(target);
  FUZZ_CHECK(path.find('?') == std::string_view::npos && target.compare(0, path.size(), path) == 0,
             "the path is the target up to its first '?'");
  const auto query = decode_query(target);
  for (const auto& [key, value] : query.pairs()) {
    FUZZ_CHECK(utf8_lossy(key) == key && utf8_lossy(value) == value, "decoded query pairs are UTF-8");
  }
  if (auto segment = decode_path_segment(path)) FUZZ_CHECK(utf8_lossy(*segment) == *segment, "a decoded path is UTF-8");
  bool coded = has_content_coding(req);
  FUZZ_CHECK(!coded || req.count(http::field::content_encoding) > 0, "a content coding needs a Content-Encoding field");
  for (const auto& field : req) {
    std::string_view value(field.value().data(), field.value().size());
    switch (field.name()) {
      case http::field::host: (void)is_addressed_to_host(value); break;
      case http::field::origin: (void)is_allowed_origin(value); break;
      case http::field::content_type: (void)is_json_content_type(value); break;
      default: break;
    }
  }
}

// read_request_header's steps with the synchronous read.
error_code read_header(PieceStream& stream, boost::beast::flat_buffer& buffer, RequestParser& parser) {
  parser.eager(false);
  std::size_t taken = 0;
  error_code ec;
  while (!parser.is_header_done()) {
    taken += http::read_some(stream, buffer, parser, ec);
    if (ec) break;
    if (!header_within_limit(taken)) return http::error::header_limit;
  }
  return ec;
}

// What a session reads from the connection; each complete request is also
// checked against the limits and the host's header rules.
Connection read_connection(std::string_view wire, std::string_view sizes) {
  PieceStream stream(wire, sizes);
  boost::beast::flat_buffer buffer(READ_BUFFER_LIMIT);
  Connection connection;
  std::size_t consumed = 0;  // by the requests before this one
  // Enough to reach every state; a pipelined flood only repeats them.
  for (int served = 0; served < 16; ++served) {
    RequestParser parser;
    limit_header(parser);
    error_code ec = read_header(stream, buffer, parser);
    if (ec) {
      connection.error = ec.message();
      auto refusal = header_refusal(ec);
      connection.end = refusal ? End::refused_header : End::closed;
      if (refusal) {
        FUZZ_CHECK(refusal->status == 400 || refusal->status == 431, "a header is refused with 400 or 431");
        connection.refusal_status = refusal->status;
      }
      return connection;
    }
    FUZZ_CHECK(stream.delivered() - buffer.size() - consumed <= HEADER_LIMIT, "a header read is within the limit");
    if (!parser.is_done()) {
      if (!limit_body(parser)) {
        FUZZ_CHECK(parser.content_length() && *parser.content_length() > MAX_BODY_BYTES,
                   "only a declared length over the limit is refused before reading");
        connection.end = End::too_large;
        return connection;
      }
      http::read(stream, buffer, parser, ec);
      if (ec) {
        connection.error = ec.message();
        connection.end = ec == http::error::body_limit ? End::too_large : End::broken;
        return connection;
      }
    }
    const Request& req = parser.get();
    FUZZ_CHECK(req.body().size() <= MAX_BODY_BYTES, "a body read is within the limit");
    if (auto length = parser.content_length()) FUZZ_CHECK(req.body().size() == *length, "a sized body has its length");
    check_header_rules(req);
    connection.requests.push_back(snapshot(req));
    consumed = stream.delivered() - buffer.size();
    if (!req.keep_alive()) return connection;
  }
  connection.end = End::keep_alive_cap;
  return connection;
}

// What was read, for the log of a finding.
void describe(const char* title, const Connection& c) {
  std::fprintf(stderr, "%s: %zu requests, end %d (%s), status %u\n", title, c.requests.size(),
               static_cast<int>(c.end), c.error.c_str(), c.refusal_status);
  for (const Framed& r : c.requests) {
    std::fprintf(stderr, "  %s %s HTTP/%u keep-alive %d, %zu fields, body %zu bytes\n", r.method.c_str(),
                 r.target.c_str(), r.version, r.keep_alive, r.fields.size(), r.body.size());
    for (const auto& [name, value] : r.fields) std::fprintf(stderr, "    [%s]: [%s]\n", name.c_str(), value.c_str());
  }
}

// The same requests are read whatever the pieces. How a bad header ends may
// differ, and neither way serves anything: Beast parses a first read eagerly
// but, once it had to wait, waits for the end of the header and then for
// as many bytes as the start line's checks look at (measured: a bad version
// right before "\r\n\r\n" is refused with 400 when read at once, and in
// pieces waits for more bytes until the peer closes or the header limit).
bool same_reading(const Connection& a, const Connection& b) {
  if (a == b) return true;
  const auto ended_badly = [](const Connection& c) { return c.end == End::refused_header || c.end == End::closed; };
  return a.requests == b.requests && ended_badly(a) && ended_badly(b);
}

// A request written back out by Beast's serializer with a Content-Length
// framing, and the same request without its framing fields, to compare: the
// serializer reads only the first Transfer-Encoding field, so a request
// whose chunked coding is in a later one cannot be written back as it came.
bool is_framing(const std::string& name) {
  return boost::beast::iequals(name, "Transfer-Encoding") || boost::beast::iequals(name, "Content-Length");
}

Framed unframed(Framed f) {
  std::erase_if(f.fields, [](const auto& field) { return is_framing(field.first); });
  return f;
}

std::string written(const Framed& f) {
  Request req;
  req.method_string(f.method);
  req.target(f.target);
  req.version(f.version);
  for (const auto& [name, value] : f.fields) {
    if (!is_framing(name)) req.insert(name, value);
  }
  req.body() = f.body;
  if (!f.body.empty()) req.content_length(f.body.size());
  std::ostringstream out;
  out << req;
  return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t schedule_length = static_cast<unsigned char>(input[0]) % 8;
  const std::string_view sizes = input.substr(1, std::min(schedule_length, input.size() - 1));
  const std::string_view wire = input.substr(1 + sizes.size());

  const Connection whole = read_connection(wire, {});
  const Connection pieces = read_connection(wire, sizes);
  if (!same_reading(whole, pieces)) {
    describe("all at once", whole);
    describe("in pieces", pieces);
    FUZZ_CHECK(false, "the pieces the bytes arrive in do not change what is read");
  }

  for (const Framed& request : whole.requests) {
    const std::string again = written(request);
    // Written back out, fields may take more bytes than they came in (": "
    // after each name, a trailer's fields in the header).
    if (again.find("\r\n\r\n") + 4 > HEADER_LIMIT) continue;
    const Connection reread = read_connection(again, {});
    if (reread.requests.empty() || !(unframed(reread.requests.front()) == unframed(request))) {
      describe("read", Connection{{request}, End::closed, 0, {}});
      describe("written and read again", reread);
      std::fprintf(stderr, "written: [%s]\n", again.c_str());
    }
    FUZZ_CHECK(!reread.requests.empty(), "a request written back out reads again");
    FUZZ_CHECK(unframed(reread.requests.front()) == unframed(request),
               "a request written back out reads as the same request");
  }
  return 0;
}
