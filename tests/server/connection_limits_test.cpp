// The host's limits on connections: the LAN cap with its loopback reserve,
// the idle and header deadlines, and the cap derived from the descriptor
// limit. LAN peers are stood in for by 127.0.0.2 (all of 127.0.0.0/8 is
// loopback), which the tests' classification counts as LAN; the host's own
// workstation connects from 127.0.0.1.

#include <chrono>
#include <cstdint>
#include <list>
#include <thread>

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/system/system_error.hpp>
#include <gtest/gtest.h>

#include "host_fixture.hpp"
#include "private_server/descriptor_limit.hpp"
#include "private_server/loopback_listener.hpp"

namespace vellumo::server {
namespace {

using namespace std::chrono_literals;
using test::HostFixture;
using test::HttpConnection;
using test::HttpRequest;

const boost::asio::ip::address LAN_PEER = boost::asio::ip::make_address("127.0.0.2");
// Bounds waits for a close that should come at once or after a short
// deadline; the connections under test would otherwise stay open far longer.
constexpr auto CLOSE_BOUND = 10s;

ServerOptions with_lan_cap(std::size_t cap) {
  ServerOptions options;
  options.max_lan_connections = cap;
  options.is_lan_peer = [](const boost::asio::ip::address& peer) { return peer == LAN_PEER; };
  // No workstation is paired at the LAN peers here, so their connections are
  // strangers'; they keep the usual deadlines, since only the caps are tested.
  options.stranger_idle_timeout = options.idle_timeout;
  options.stranger_header_timeout = options.header_timeout;
  options.stranger_body_timeout = std::chrono::minutes(2);
  return options;
}

unsigned health_status(HttpConnection& connection) { return connection.send(HttpRequest::get("/health")).status; }

TEST(ConnectionLimits, LanConnectionsOverTheCapAreClosedWhileTheHostsOwnWorkstationIsStillServed) {
  constexpr std::size_t CAP = 4;
  HostFixture host(with_lan_cap(CAP));
  std::list<HttpConnection> lan;
  for (std::size_t i = 0; i < CAP; ++i) {
    lan.emplace_back(host.port(), LAN_PEER);
    ASSERT_EQ(health_status(lan.back()), 200u) << "LAN connection " << i;
  }
  // More idle connections than the cap: every one past it is closed at once.
  for (int i = 0; i < 8; ++i) {
    HttpConnection over(host.port(), LAN_PEER);
    ASSERT_TRUE(over.closed_by_peer_within(CLOSE_BOUND)) << "connection " << i << " over the cap";
  }
  // Loopback clients are never counted: more of them than the cap, all kept
  // open, are each answered while the LAN cap is full.
  std::list<HttpConnection> local;
  for (int i = 0; i < 8; ++i) {
    local.emplace_back(host.port());
    EXPECT_EQ(health_status(local.back()), 200u) << "loopback connection " << i;
  }
  for (auto& connection : lan) EXPECT_EQ(health_status(connection), 200u);

  // A LAN connection that ends frees its place for the next one. The host
  // notices the end a moment later, so the next one may be refused first.
  lan.pop_front();
  bool served = false;
  for (int attempt = 0; attempt < 200 && !served; ++attempt) {
    try {
      lan.emplace_back(host.port(), LAN_PEER);
      served = health_status(lan.back()) == 200;
    } catch (const boost::system::system_error&) {
      lan.pop_back();
      std::this_thread::sleep_for(50ms);
    }
  }
  EXPECT_TRUE(served);
  // It holds that place: the cap is full again.
  HttpConnection still_over(host.port(), LAN_PEER);
  EXPECT_TRUE(still_over.closed_by_peer_within(CLOSE_BOUND));
}

// One address opening as many connections as it can holds only its share:
// a workstation on another address is served on every connection it opens.
TEST(ConnectionLimits, OneAddressHoldsOnlyItsShareOfTheLanCapAndAnotherIsServedMeanwhile) {
  const auto other_peer = boost::asio::ip::make_address("127.0.0.3");
  ServerOptions options = with_lan_cap(12);
  options.max_lan_connections_per_peer = 6;
  options.is_lan_peer = [&](const boost::asio::ip::address& peer) { return peer == LAN_PEER || peer == other_peer; };
  HostFixture host(options);
  std::list<HttpConnection> flood;
  std::size_t served = 0;
  for (int i = 0; i < 20; ++i) {
    flood.emplace_back(host.port(), LAN_PEER);
    try {
      if (health_status(flood.back()) == 200) ++served;
    } catch (const boost::system::system_error&) {
      flood.pop_back();  // closed at once
    }
  }
  EXPECT_EQ(served, 6u);
  std::list<HttpConnection> desk;
  for (int i = 0; i < 5; ++i) {
    desk.emplace_back(host.port(), other_peer);
    EXPECT_EQ(health_status(desk.back()), 200u) << "connection " << i << " of the other address";
  }
  for (auto& connection : flood) EXPECT_EQ(health_status(connection), 200u);
}

TEST(ConnectionLimits, APeersShareIsASixteenthOfTheCapAtLeast16) {
  struct Case {
    std::size_t cap;
    std::size_t share;
  };
  for (auto [cap, share] : {Case{768, 48}, Case{4096, 256}, Case{150, 16}, Case{10, 10}, Case{0, 0}}) {
    EXPECT_EQ(lan_connections_per_peer(cap), share) << cap;
  }
}

TEST(ConnectionLimits, ByDefaultOnlyNonLoopbackPeersCountAgainstTheCap) {
  ServerOptions options;
  options.max_lan_connections = 0;
  EXPECT_FALSE(options.is_lan_peer(boost::asio::ip::make_address("127.0.0.1")));
  EXPECT_FALSE(options.is_lan_peer(boost::asio::ip::make_address("::ffff:127.0.0.9")));
  EXPECT_TRUE(options.is_lan_peer(boost::asio::ip::make_address("10.77.0.2")));
  EXPECT_TRUE(options.is_lan_peer(boost::asio::ip::make_address("::ffff:192.168.1.20")));
  HostFixture host(options);
  auto local = host.connect();
  EXPECT_EQ(health_status(local), 200u);
  HttpConnection other_loopback(host.port(), LAN_PEER);
  EXPECT_EQ(health_status(other_loopback), 200u);
}

TEST(ConnectionLimits, AnIdleKeepAliveConnectionIsClosedAfterTheIdleTimeWhileAnActiveOneStaysOpen) {
  ServerOptions options;
  options.idle_timeout = 1s;
  HostFixture host(options);
  auto silent = host.connect();  // never sends a request
  auto idle = host.connect();
  EXPECT_EQ(health_status(idle), 200u);
  // Each pause is well under the idle time; together they are longer.
  auto active = host.connect();
  for (int i = 0; i < 15; ++i) {
    auto res = active.send(HttpRequest::get("/health"));
    EXPECT_EQ(res.status, 200u) << "request " << i;
    EXPECT_TRUE(res.keep_alive) << "request " << i;
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_TRUE(idle.closed_by_peer_within(CLOSE_BOUND));
  EXPECT_TRUE(silent.closed_by_peer_within(CLOSE_BOUND));
  // The active one closes too, once it has been idle.
  EXPECT_TRUE(active.closed_by_peer_within(CLOSE_BOUND));
}

TEST(ConnectionLimits, AHeaderMustArriveWholeWithinTheHeaderTimeEvenOnAConnectionWithALongIdleTime) {
  ServerOptions options;
  options.idle_timeout = 60s;
  options.header_timeout = 1s;
  HostFixture host(options);

  auto slow = host.connect();
  slow.write_raw("GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n");  // the header never ends
  EXPECT_TRUE(slow.closed_by_peer_within(CLOSE_BOUND));

  // A header that comes in parts within the time is read whole.
  auto split = host.connect();
  split.write_raw("GET /health HT");
  std::this_thread::sleep_for(100ms);
  auto res = split.send_raw("TP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  EXPECT_EQ(res.status, 200u);
  EXPECT_EQ(health_status(split), 200u);
}

// The host's own workstation never waits in the accept queue that LAN peers
// fill: beside a 0.0.0.0 listener, connections to 127.0.0.1 reach a
// listener of their own, and no other listener can take the port.
TEST(ConnectionLimits, BesideAWildcardListenerLoopbackHasAQueueOfItsOwnAndThePortStaysTheHosts) {
  using boost::asio::ip::tcp;
  namespace ip = boost::asio::ip;
  boost::asio::io_context io;
  auto listening = [&](const ip::address& address, unsigned short port) {
    tcp::acceptor acceptor(io);
    acceptor.open(tcp::v4());
    acceptor.set_option(tcp::acceptor::reuse_address(true));
    acceptor.bind({address, port});
    acceptor.listen();
    return acceptor;
  };
  tcp::acceptor wildcard = listening(ip::address_v4::any(), 0);
  const unsigned short port = wildcard.local_endpoint().port();
  auto loopback = loopback_listener_beside(wildcard, io);
  ASSERT_TRUE(loopback);
  EXPECT_EQ(loopback->local_endpoint(), tcp::endpoint(ip::address_v4::loopback(), port));

  wildcard.non_blocking(true);
  loopback->non_blocking(true);
  auto accepted_by = [&](tcp::acceptor& acceptor) {
    boost::system::error_code ec;
    // The connection is queued once connect() has returned; accept finds it at once.
    acceptor.accept(ec);
    return !ec;
  };
  tcp::socket to_loopback(io), to_other(io);
  to_loopback.connect({ip::address_v4::loopback(), port});
  EXPECT_FALSE(accepted_by(wildcard));
  EXPECT_TRUE(accepted_by(*loopback));
  to_other.connect({LAN_PEER, port});
  EXPECT_FALSE(accepted_by(*loopback));
  EXPECT_TRUE(accepted_by(wildcard));

  // A second listener on the port, on either address, with or without
  // SO_REUSEADDR, is refused as before.
  for (const auto& address : {ip::address(ip::address_v4::any()), ip::address(ip::address_v4::loopback())}) {
    EXPECT_THROW(listening(address, port), boost::system::system_error) << address;
    tcp::acceptor plain(io);
    plain.open(tcp::v4());
    EXPECT_THROW(plain.bind({address, port}), boost::system::system_error) << address;
  }

  // Only a wildcard listener gets one.
  tcp::acceptor local = listening(ip::address_v4::loopback(), 0);
  EXPECT_FALSE(loopback_listener_beside(local, io));
}

TEST(ConnectionLimits, TheLanCapLeavesTheReserveFreeOfTheDescriptorLimit) {
  struct Case {
    std::uint64_t soft_limit;
    std::size_t cap;
  };
  for (auto [soft_limit, cap] : {Case{1024, 768}, Case{4351, 4095}, Case{4352, 4096}, Case{524288, 4096},
                                 Case{513, 257}, Case{512, 256}, Case{300, 150}, Case{1, 0},
                                 Case{UINT64_MAX, MAX_LAN_CONNECTIONS}}) {
    EXPECT_EQ(lan_connection_cap(soft_limit), cap) << soft_limit;
  }
}

}  // namespace
}  // namespace vellumo::server
