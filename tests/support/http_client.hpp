#pragma once

// A small blocking HTTP/1.1 client for tests against a real host on
// loopback. Loopback only: tests never contact any other address.
//
//   auto res = vellumo::test::http_request(port, HttpRequest::json("POST", "/api/app/payees", R"({"name":"A"})")
//                                                    .header("X-Device-Id", "dev-1"));
//   EXPECT_EQ(res.status, 200);
//   EXPECT_EQ(res.json()["payee"]["name"], "A");
//
// HttpConnection keeps one connection open across requests (keep-alive) and
// can send raw bytes; http_request opens a fresh connection per call.

#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <poll.h>
#include <sys/ioctl.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

namespace vellumo::test {

struct HttpRequest {
  std::string method = "GET";
  std::string target = "/";
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  bool chunked = false;    // send the body with Transfer-Encoding: chunked
  bool send_host = true;   // add "Host: 127.0.0.1:<port>" unless a Host header is given

  HttpRequest& header(std::string name, std::string value) {
    headers.emplace_back(std::move(name), std::move(value));
    return *this;
  }
  static HttpRequest get(std::string target) { return HttpRequest{"GET", std::move(target), {}, {}}; }
  static HttpRequest make(std::string method, std::string target, std::string body = {}) {
    return HttpRequest{std::move(method), std::move(target), {}, std::move(body)};
  }
  // A body sent with Content-Type: application/json.
  static HttpRequest json(std::string method, std::string target, std::string body) {
    return make(std::move(method), std::move(target), std::move(body)).header("Content-Type", "application/json");
  }
};

struct HttpResponse {
  unsigned status = 0;
  std::vector<std::pair<std::string, std::string>> headers;  // in arrival order
  std::string body;
  bool keep_alive = false;

  // The first value of a header (names compare case-insensitively).
  std::optional<std::string> header(std::string_view name) const {
    for (const auto& [n, v] : headers) {
      if (boost::beast::iequals(boost::beast::string_view(n.data(), n.size()),
                                boost::beast::string_view(name.data(), name.size())))
        return v;
    }
    return std::nullopt;
  }
  bool has_header(std::string_view name) const { return header(name).has_value(); }
  // The body parsed as JSON (throws when it is not JSON).
  nlohmann::json json() const { return nlohmann::json::parse(body); }
};

class HttpConnection {
 public:
  explicit HttpConnection(unsigned short port) : port_(port), socket_(io_) {
    socket_.connect({boost::asio::ip::make_address("127.0.0.1"), port});
  }
  // From another loopback source address, such as 127.0.0.2 (all of
  // 127.0.0.0/8 reaches this machine), so a host can tell clients apart.
  HttpConnection(unsigned short port, const boost::asio::ip::address& source) : port_(port), socket_(io_) {
    socket_.open(boost::asio::ip::tcp::v4());
    socket_.bind({source, 0});
    socket_.connect({boost::asio::ip::make_address("127.0.0.1"), port});
  }

  HttpResponse send(const HttpRequest& request) {
    namespace http = boost::beast::http;
    http::request<http::string_body> req;
    req.method_string(boost::beast::string_view(request.method.data(), request.method.size()));
    req.target(boost::beast::string_view(request.target.data(), request.target.size()));
    req.version(11);
    bool host_given = false;
    for (const auto& [name, value] : request.headers) {
      if (boost::beast::iequals(boost::beast::string_view(name.data(), name.size()), "host")) host_given = true;
      req.insert(boost::beast::string_view(name.data(), name.size()),
                 boost::beast::string_view(value.data(), value.size()));
    }
    if (!host_given && request.send_host) req.set(http::field::host, "127.0.0.1:" + std::to_string(port_));
    req.body() = request.body;
    if (request.chunked) {
      req.chunked(true);
    } else if (!request.body.empty() || request.method == "POST" || request.method == "PUT") {
      req.prepare_payload();
    }
    http::write(socket_, req);
    return read_response();
  }

  // Writes `bytes` exactly as given and reads one response.
  HttpResponse send_raw(std::string_view bytes) {
    write_raw(bytes);
    return read_response();
  }
  void write_raw(std::string_view bytes) { boost::asio::write(socket_, boost::asio::buffer(bytes.data(), bytes.size())); }
  // Reads one response; with `skip_interim` false a 100 Continue is returned too.
  HttpResponse receive(bool skip_interim = true) { return read_response(skip_interim); }

  // True when the server has closed the connection (reads end of stream).
  bool closed_by_peer() {
    boost::system::error_code ec;
    char byte;
    if (buffer_.size() > 0) return false;
    socket_.read_some(boost::asio::buffer(&byte, 1), ec);
    return ec == boost::asio::error::eof || ec == boost::asio::error::connection_reset;
  }
  // What the server has sent that this side has not read yet: kept here or
  // waiting in the socket.
  std::size_t bytes_waiting() {
    int queued = 0;
    if (::ioctl(socket_.native_handle(), FIONREAD, &queued) != 0) queued = 0;
    return buffer_.size() + static_cast<std::size_t>(queued);
  }
  // The same, waiting at most `bound` for the server to close; false when it
  // has not (or has sent something instead).
  bool closed_by_peer_within(std::chrono::milliseconds bound) {
    if (buffer_.size() > 0) return false;
    pollfd watch{socket_.native_handle(), POLLIN, 0};
    if (::poll(&watch, 1, static_cast<int>(bound.count())) != 1) return false;
    return closed_by_peer();
  }

 private:
  HttpResponse read_response(bool skip_interim = true) {
    namespace http = boost::beast::http;
    http::response_parser<http::string_body> parser;
    // Not boost::none: Beast 1.74 then refuses every sized body whose bytes
    // come in a read after the header's ("body limit exceeded").
    parser.body_limit(std::numeric_limits<std::uint64_t>::max());
    parser.header_limit(64 * 1024);
    http::read(socket_, buffer_, parser);
    // A 100 Continue is followed by the real answer.
    if (skip_interim && parser.get().result() == http::status::continue_) return read_response();
    auto& res = parser.get();
    HttpResponse out;
    out.status = res.result_int();
    for (const auto& field : res) {
      out.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    }
    out.body = std::move(res.body());
    out.keep_alive = res.keep_alive();
    return out;
  }

  unsigned short port_;
  boost::asio::io_context io_;
  boost::asio::ip::tcp::socket socket_;
  boost::beast::flat_buffer buffer_;
};

// One request on a fresh connection.
inline HttpResponse http_request(unsigned short port, const HttpRequest& request) {
  HttpConnection connection(port);
  return connection.send(request);
}

}  // namespace vellumo::test
