#pragma once

// How the host frames a request on the wire: the parser's limits while the
// header and then the body are read, and what a header that cannot be read
// is answered with. Pure (no I/O): the session drives Beast's reads with it,
// and the request-reader fuzz target feeds the same parser with bytes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include "private_server/request_rules.hpp"

namespace vellumo::server {

using RequestParser = boost::beast::http::request_parser<boost::beast::http::string_body>;
using Request = boost::beast::http::request<boost::beast::http::string_body>;

// Start line and fields together.
inline constexpr std::uint32_t HEADER_LIMIT = 16 * 1024;

// The most a connection's read buffer holds: a header and one read beyond
// it. Beast waits for the end of a chunk's size line and for the end of the
// trailer in the buffer with no limit of its own (measured: a 2 MB chunk
// extension and a 1.3 MB trailer of 100,000 fields were held whole, the
// trailer's fields joining the request's), so the buffer's limit bounds
// them; a body passes through the buffer as it arrives.
inline constexpr std::size_t READ_BUFFER_LIMIT = HEADER_LIMIT + 65536;

// A fresh parser before its header is read. The body is not limited yet, so
// that every request reaches routing with its whole header parsed.
void limit_header(RequestParser& parser);

// Whether a header of which the parser has taken `taken` bytes is within
// HEADER_LIMIT. Beast's own limit bounds what one parse looks at, not the
// header: the start line and the fields complete in one read are taken, and
// the next read starts a fresh window (measured: a header of 1.8 MB with
// 200,001 fields passed a 16 KiB limit when every read ended three bytes into
// a field; read at once, the fields alone may fill the limit after the start
// line). So the readers count the header themselves (read_request_header).
inline bool header_within_limit(std::size_t taken) { return taken <= HEADER_LIMIT; }

// After the header, before the body is read: false when the declared
// Content-Length is over `limit` (MAX_BODY_BYTES unless the route reads
// less; nothing is read then); otherwise the parser counts the body against
// that limit as it arrives, chunk by chunk for a chunked body.
bool limit_body(RequestParser& parser, std::size_t limit = MAX_BODY_BYTES);

// The answer to a header that could not be read: 431 for a header over the
// limit, 400 for a malformed one. None when the peer closed or the socket
// failed: nothing is answered then.
struct HeaderRefusal {
  unsigned status;
  std::string text;
};
std::optional<HeaderRefusal> header_refusal(const boost::system::error_code& ec);

// Bodies are never decompressed, so a coded body cannot be read as JSON:
// true when any Content-Encoding names a coding other than identity.
bool has_content_coding(const Request& req);

}  // namespace vellumo::server
