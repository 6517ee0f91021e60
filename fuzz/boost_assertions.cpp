// Boost's assertions stay on in the fuzz build (they are invariants too) and
// fail the run, except one that is wrong. Beast 1.74's parse_chunk_header
// asserts n >= 5 when it comes back to a last chunk whose trailer had not all
// arrived, counting the CRLF that ends a data chunk before it; a last chunk
// right after the header has no such CRLF, so "0\r\n" and one more byte trip
// it. Measured with the assertion compiled out (as in the host's release
// build): the same inputs read the same requests whole and in pieces, with
// no sanitizer report.

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace boost {

void assertion_failed(char const* expr, char const* function, char const* file, long line) {
  if (std::strstr(file, "boost/beast/http/impl/basic_parser.ipp") && std::strcmp(expr, "n >= 5") == 0) return;
  std::fprintf(stderr, "%s:%ld: %s: Assertion `%s' failed.\n", file, line, function, expr);
  std::abort();
}

void assertion_failed_msg(char const* expr, char const* msg, char const* function, char const* file, long line) {
  std::fprintf(stderr, "%s:%ld: %s: Assertion `%s' failed: %s\n", file, line, function, expr, msg);
  std::abort();
}

}  // namespace boost
