// The multipart reader of the upload route: the boundary from the content
// type, then the parts of the body.
//
// Input: the content type, a line feed, then the body.
//
// Invariants: every part's content lies inside the body and holds no
// delimiter; parts written back out with their names and types read as the
// same parts; a boundary read is a valid one and reads again the same.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.hpp"
#include "private_server/api/rules/multipart.hpp"

namespace {

using vellumo::api::MultipartPart;

std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

std::string written(const std::vector<MultipartPart>& parts, const std::string& boundary) {
  std::string body;
  for (const auto& part : parts) {
    body += "--" + boundary + "\r\n";
    if (part.name) body += "Content-Disposition: form-data; name=" + quoted(*part.name) + "\r\n";
    if (part.content_type) body += "Content-Type: " + *part.content_type + "\r\n";
    body += "\r\n";
    body += part.content;
    body += "\r\n";
  }
  return body + "--" + boundary + "--\r\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto newline = input.find('\n');
  if (newline == std::string_view::npos) return 0;
  const std::string_view content_type = input.substr(0, newline);
  const std::string_view body = input.substr(newline + 1);

  auto boundary = vellumo::api::multipart_boundary(content_type);
  if (boundary) {
    FUZZ_CHECK(!boundary->empty() && boundary->size() <= 70, "a boundary has 1 to 70 characters");
    FUZZ_CHECK(vellumo::api::multipart_boundary("multipart/form-data; boundary=" + quoted(*boundary)) == boundary,
               "a boundary reads again the same");
  } else {
    // The body is still read with a boundary of its own first line, so the
    // part reader is exercised whatever the content type says.
    auto end = body.find("\r\n");
    if (end == std::string_view::npos || end < 3 || body.substr(0, 2) != "--") return 0;
    boundary = std::string(body.substr(2, end - 2));
  }

  const auto parts = vellumo::api::parse_multipart(body, *boundary);
  if (!parts) return 0;
  const std::string delimiter = "\r\n--" + *boundary;
  for (const auto& part : *parts) {
    FUZZ_CHECK(part.content.data() >= body.data() && part.content.data() + part.content.size() <= body.data() + body.size(),
               "a part's content lies inside the body");
    FUZZ_CHECK(part.content.find(delimiter) == std::string_view::npos, "a part's content holds no delimiter");
    if (part.content_type) {
      FUZZ_CHECK(part.content_type->find_first_of("\r\n") == std::string::npos, "a part's type is one line");
    }
  }

  const std::string again = written(*parts, *boundary);
  const auto reread = vellumo::api::parse_multipart(again, *boundary);
  FUZZ_CHECK(reread && reread->size() == parts->size(), "parts written back out read again");
  for (std::size_t i = 0; i < parts->size(); ++i) {
    FUZZ_CHECK((*reread)[i].name == (*parts)[i].name, "a part keeps its name");
    FUZZ_CHECK((*reread)[i].content_type == (*parts)[i].content_type, "a part keeps its type");
    FUZZ_CHECK((*reread)[i].content == (*parts)[i].content, "a part keeps its content");
  }
  return 0;
}
