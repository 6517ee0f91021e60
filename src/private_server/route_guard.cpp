#include "private_server/route_guard.hpp"

#include <string>

#include <boost/asio/ip/address.hpp>

#include "private_server/api/rules/require_workstation.hpp"
#include "private_server/request_rules.hpp"

namespace vellumo::server {

namespace {

// The catalog import is this access's only route, and its refusal has
// always named it.
constexpr const char* NOT_LOCAL = "The catalog import is accepted only on the machine that runs the Private host.";

bool is_port(std::string_view text) {
  if (text.empty() || text.size() > 5) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool iequals_ascii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Only the socket's peer counts: no forwarding header is believed. The
// Origin and Host checks keep a web page in a browser on this machine (which
// also connects from loopback) from reaching the route.
Result<api::Json> require_host_machine(const api::RouteContext& context) {
  if (!api::is_loopback_peer(context.peer)) return fail(Errc::refused, NOT_LOCAL);
  if (auto origin = context.headers.first("origin"); origin && !is_allowed_origin(*origin)) {
    return fail(Errc::refused, NOT_LOCAL);
  }
  auto host = context.headers.first("host");
  if (!host || !is_loopback_host_header(*host)) return fail(Errc::refused, NOT_LOCAL);
  return api::Json();
}

}  // namespace

bool is_loopback_host_header(std::string_view host) {
  std::string_view name = host;
  if (!host.empty() && host.front() == '[') {
    auto close = host.find(']');
    if (close == std::string_view::npos) return false;
    std::string_view rest = host.substr(close + 1);
    if (!rest.empty() && !(rest.front() == ':' && is_port(rest.substr(1)))) return false;
    boost::system::error_code ec;
    auto address = boost::asio::ip::make_address_v6(std::string(host.substr(1, close - 1)), ec);
    return !ec && address.is_loopback();
  }
  if (auto colon = host.rfind(':'); colon != std::string_view::npos) {
    if (!is_port(host.substr(colon + 1))) return false;
    name = host.substr(0, colon);
  }
  if (iequals_ascii(name, "localhost")) return true;
  boost::system::error_code ec;
  auto address = boost::asio::ip::make_address_v4(std::string(name), ec);
  return !ec && address.is_loopback();
}

Result<api::Json> admit(Access access, const api::RouteContext& context) {
  switch (access) {
    case Access::open:
      return api::Json();
    case Access::host_machine:
      return require_host_machine(context);
    case Access::host_device:
      return api::require_host_device(context);
    case Access::workstation:
      return api::require_workstation(context);
  }
  // An Access added without its check here refuses everyone.
  return fail(Errc::refused, "This route admits no one.");
}

}  // namespace vellumo::server
