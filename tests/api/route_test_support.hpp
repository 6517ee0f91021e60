/*
 * Builds requests as values for a test to send, with a host prepared for them. The request makers
 * put HOST_DEVICE in X-Device-Id unless told otherwise, the same id host_account_record stores as
 * deviceId, so the default caller carries the host's own id. send_and_half_close stands apart: it
 * writes raw bytes to a port on loopback, for input that no well-formed request object can
 * express.
 */
#pragma once

// Shared by the upload, catalog and pairing route tests: a host set up with
// its own account record, and multipart bodies as a browser sends them.

#include <optional>
#include <string>
#include <vector>

#include <boost/asio/connect.hpp>
#include <boost/asio/read.hpp>
#include <nlohmann/json.hpp>

#include "host_fixture.hpp"
#include "private_server/database/resource_store.hpp"

namespace vellumo::test {

inline constexpr const char* HOST_DEVICE = "win-host-0001";
inline constexpr const char* BOUNDARY = "----VellumoTestBoundary4x7";

// Reads two digits per byte. The loop needs a full pair, so an odd last digit is dropped: "abc"
// gives the single byte 0xab.
inline std::string from_hex(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return bytes;
}

// A real 1 x 1 red PNG (70 bytes).
inline const std::string PNG_1X1 = from_hex(
    "89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c4890000000d49444154789c63f8cfc0f01f00050001ff8999"
    "3d1d0000000049454e44ae426082");

inline nlohmann::json host_account_record() {
  return {{"accountId", "acc-1"},       {"appVersion", "2.56.1"},     {"companyAddress", "1 Main St"},
          {"companyLogoUrl", ""},       {"companyName", "Acme LLC"},  {"deploymentMode", "private"},
          {"deviceId", HOST_DEVICE},    {"deviceName", "HOST-PC"},    {"platform", "windows"},
          {"safetyPasswordRequired", false}};
}

// A failed write is thrown, so a test stops at its setup and not at a later, misleading status.
inline void set_up_host(const HostFixture& host, const nlohmann::json& account = host_account_record()) {
  auto written = db::write_host_account(*host.database(), account);
  if (!written) throw std::runtime_error(written.error().message);
}

struct FormPart {
  std::string name;
  // With nullopt the part has no Content-Type line at all, which differs from an empty type.
  std::optional<std::string> type;
  std::string content;
};

// Content goes in byte for byte, NUL bytes included. An empty list still yields the closing
// boundary line.
inline std::string form_body(const std::vector<FormPart>& parts) {
  std::string body;
  for (const auto& part : parts) {
    body += std::string("--") + BOUNDARY + "\r\nContent-Disposition: form-data; name=\"" + part.name + "\"";
    // Only a part named "file" gets a filename; other parts read as plain form fields.
    if (part.name == "file") body += "; filename=\"blob\"";
    body += "\r\n";
    if (part.type) body += "Content-Type: " + *part.type + "\r\n";
    body += "\r\n" + part.content + "\r\n";
  }
  return body + "--" + BOUNDARY + "--\r\n";
}

// Passing nullopt as the device leaves X-Device-Id out, for a caller that names no device.
inline HttpRequest upload_request(std::string body, std::optional<std::string> device = std::string(HOST_DEVICE)) {
  auto req = HttpRequest::make("POST", "/api/app/uploads/image", std::move(body))
                 .header("Content-Type", std::string("multipart/form-data; boundary=") + BOUNDARY);
  if (device) req.header("X-Device-Id", *device);
  return req;
}

inline HttpRequest json_request(std::string method, std::string target, const nlohmann::json& body,
                                std::optional<std::string> device = std::string(HOST_DEVICE)) {
  auto req = HttpRequest::json(std::move(method), std::move(target), body.dump());
  if (device) req.header("X-Device-Id", *device);
  return req;
}

inline HttpRequest get_request(std::string target, std::optional<std::string> device = std::string(HOST_DEVICE)) {
  auto req = HttpRequest::get(std::move(target));
  if (device) req.header("X-Device-Id", *device);
  return req;
}

// Sends `bytes`, closes the sending side and reads what the host answers
// until it closes: a request cut off before its body is complete.
inline std::string send_and_half_close(unsigned short port, const std::string& bytes) {
  boost::asio::io_context io;
  boost::asio::ip::tcp::socket socket(io);
  socket.connect({boost::asio::ip::make_address("127.0.0.1"), port});
  boost::asio::write(socket, boost::asio::buffer(bytes));
  // Ends only the sending direction: the host sees the end of the input while its answer can still
  // be read.
  socket.shutdown(boost::asio::ip::tcp::socket::shutdown_send);
  std::string answer;
  boost::system::error_code ec;
  // The read runs until the host closes, which Asio reports as an error. Taking it in ec keeps
  // that normal end from throwing.
  boost::asio::read(socket, boost::asio::dynamic_buffer(answer), ec);
  return answer;
}

}  // namespace vellumo::test
