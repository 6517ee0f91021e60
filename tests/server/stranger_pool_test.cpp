// The places of LAN peers where no paired workstation has been seen
// (strangers): one small pool, shared fairly, with short deadlines, so that
// a peer holding many addresses and filling them with slow requests leaves
// the paired workstations their places and lets a new workstation pair.
// LAN peers are stood in for by other loopback addresses (127.0.0.2 and
// up: all of 127.0.0.0/8 is loopback), which the tests' classification
// counts as LAN; the host's own workstation connects from 127.0.0.1.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include <boost/asio/ip/address.hpp>
#include <boost/system/system_error.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "host_fixture.hpp"
#include "private_server/database/resource_store.hpp"
#include "private_server/descriptor_limit.hpp"
#include "private_server/stranger_pool.hpp"

namespace vellumo::server {
namespace {

using namespace std::chrono_literals;
using boost::asio::ip::address;
using boost::asio::ip::make_address;
using nlohmann::json;
using test::HostFixture;
using test::HttpConnection;
using test::HttpRequest;

constexpr const char* HOST_DEVICE = "host-device";
// Bounds the waits for what the host does at once or after a short
// deadline; nothing here should take near this long.
constexpr auto WAIT_BOUND = 30s;
constexpr auto CLOSE_BOUND = 10s;

address lan_address(int n) { return make_address("127.0.0." + std::to_string(n)); }

// ---- the pool alone ----

TEST(StrangerPool, AnAddressHoldingNoneTakesThePlaceOfTheOldestConnectionOfTheAddressHoldingTheMost) {
  StrangerPool pool(6, 4);
  const address a = lan_address(2), b = lan_address(3), c = lan_address(4), d = lan_address(5);
  std::uint64_t id = 0;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(pool.admit(a, id++).verdict, StrangerPool::Verdict::admitted);  // ids 0-3
  EXPECT_EQ(pool.admit(a, id++).verdict, StrangerPool::Verdict::peer_full);                              // id 4
  for (int i = 0; i < 2; ++i) EXPECT_EQ(pool.admit(b, id++).verdict, StrangerPool::Verdict::admitted);  // 5, 6: full
  EXPECT_EQ(pool.size(), 6u);

  auto first = pool.admit(c, id++);  // a holds 4: its oldest, id 0, goes
  EXPECT_EQ(first.verdict, StrangerPool::Verdict::admitted);
  EXPECT_EQ(first.displaced, std::optional<std::uint64_t>(0));
  auto second = pool.admit(c, id++);  // a holds 3, c 1: two fewer, takes a's id 1
  EXPECT_EQ(second.displaced, std::optional<std::uint64_t>(1));
  // a and b hold 2, c 2: nobody holds two more than c.
  EXPECT_EQ(pool.admit(c, id++).verdict, StrangerPool::Verdict::pool_full);
  EXPECT_EQ(pool.admit(b, id++).verdict, StrangerPool::Verdict::pool_full);
  // An address holding none always gets in.
  auto fourth = pool.admit(d, id++);  // id 11
  EXPECT_EQ(fourth.verdict, StrangerPool::Verdict::admitted);
  ASSERT_TRUE(fourth.displaced);
  EXPECT_TRUE(*fourth.displaced == 2 || *fourth.displaced == 5 || *fourth.displaced == 7) << *fourth.displaced;
  EXPECT_EQ(pool.size(), 6u);
  EXPECT_EQ(pool.held_by(a) + pool.held_by(b) + pool.held_by(c) + pool.held_by(d), 6u);

  // The end of a displaced connection, or of a refused one, changes
  // nothing; a placed one's frees its place.
  pool.leave(a, 0);
  pool.leave(c, 9);
  EXPECT_EQ(pool.size(), 6u);
  pool.leave(d, 11);
  EXPECT_EQ(pool.size(), 5u);
  EXPECT_EQ(pool.held_by(d), 0u);
  EXPECT_EQ(pool.admit(b, id++).verdict, StrangerPool::Verdict::admitted);
}

// Against a model of which connections are open: random arrivals and ends
// from a few or many addresses, and after each step the promises hold.
TEST(StrangerPool, ThePoolsBoundsHoldAndAnAddressHoldingNoneIsAlwaysAdmitted) {
  struct Case {
    std::size_t places, per_peer;
    int addresses;
  };
  for (auto [places, per_peer, addresses] : {Case{8, 3, 2}, Case{8, 3, 5}, Case{16, 4, 40}, Case{1, 1, 3}}) {
    SCOPED_TRACE(testing::Message() << places << " places, " << per_peer << " each, " << addresses << " addresses");
    StrangerPool pool(places, per_peer);
    std::mt19937 draw(static_cast<unsigned>(places * 131 + addresses));
    std::map<std::uint64_t, address> open;  // the model: what holds a place
    for (std::uint64_t id = 0; id < 4000; ++id) {
      if (!open.empty() && draw() % 3 == 0) {
        auto it = std::next(open.begin(), static_cast<long>(draw() % open.size()));
        pool.leave(it->second, it->first);
        open.erase(it);
      }
      const address peer = lan_address(2 + static_cast<int>(draw() % static_cast<unsigned>(addresses)));
      const std::size_t held_before = pool.held_by(peer);
      auto admission = pool.admit(peer, id);
      if (held_before == 0) {
        EXPECT_EQ(admission.verdict, StrangerPool::Verdict::admitted) << id;
      }
      if (admission.verdict == StrangerPool::Verdict::admitted) {
        if (admission.displaced) {
          ASSERT_TRUE(open.contains(*admission.displaced)) << id;
          EXPECT_NE(open.at(*admission.displaced), peer) << id;
          open.erase(*admission.displaced);
        }
        open.emplace(id, peer);
      }
      ASSERT_EQ(pool.size(), open.size()) << id;
      ASSERT_LE(pool.size(), places) << id;
      std::map<address, std::size_t> held;
      for (const auto& [_, who] : open) ++held[who];
      for (const auto& [who, count] : held) {
        ASSERT_LE(count, per_peer) << id;
        ASSERT_EQ(pool.held_by(who), count) << id;
      }
    }
  }
}

TEST(StrangerPool, ThePoolIsAnEighthOfTheLanCapAndOneAddressHoldsAtMost16OfIt) {
  struct Case {
    std::size_t cap, pool, share;
  };
  for (auto [cap, pool, share] : {Case{4096, 512, 16}, Case{768, 96, 16}, Case{100, 12, 12}, Case{7, 0, 0}}) {
    EXPECT_EQ(stranger_connection_cap(cap), pool) << cap;
    EXPECT_EQ(stranger_connections_per_peer(pool), share) << cap;
  }
}

// ---- a real host ----

// LAN limits at a small scale: every peer but 127.0.0.1 is LAN.
ServerOptions small_lan(std::chrono::milliseconds stranger_deadlines) {
  ServerOptions options;
  options.max_lan_connections = 400;
  options.max_lan_connections_per_peer = 64;
  options.max_stranger_connections = 32;
  options.max_stranger_connections_per_peer = 8;
  options.stranger_idle_timeout = stranger_deadlines;
  options.stranger_header_timeout = stranger_deadlines;
  options.stranger_body_timeout = stranger_deadlines;
  options.is_lan_peer = [](const address& peer) { return peer != make_address("127.0.0.1"); };
  return options;
}

class Office {
 public:
  explicit Office(ServerOptions options) : host_(std::move(options)) {
    auto written = db::write_host_account(
        *host_.database(), json{{"deviceId", HOST_DEVICE}, {"accountId", "acc-1"}, {"companyName", "Office"}});
    if (!written) throw std::runtime_error(written.error().message);
  }
  unsigned short port() const { return host_.port(); }

  // The code the host's screen shows, as its own page reads it.
  std::string code() const {
    auto res = host_.request(HttpRequest::get("/api/private/pairing-code").header("X-Device-Id", HOST_DEVICE));
    if (res.status != 200) throw std::runtime_error("pairing-code: " + res.body);
    return res.json()["code"];
  }
  static HttpRequest pairing(const std::string& device, const std::string& code) {
    return HttpRequest::json("POST", "/api/private/pair", json{{"deviceId", device}, {"pairingCode", code}}.dump());
  }
  static HttpRequest validate(const std::string& device) {
    return HttpRequest::get("/api/app/validate").header("X-Device-Id", device);
  }
  // A request on a fresh connection from `source`.
  unsigned send(const address& source, const HttpRequest& request) const {
    HttpConnection connection(port(), source);
    return connection.send(request).status;
  }

 private:
  HostFixture host_;
};

// A pairing request's header and the first byte of its body, and then
// nothing: a slow sender holding a place until its deadline.
constexpr std::string_view SLOW_PAIRING =
    "POST /api/private/pair HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
    "Content-Length: 200\r\n\r\n{";

struct Flood {
  std::list<HttpConnection> open;

  // From each of `addresses`, `each` slow pairing requests, as many as the
  // host lets in.
  Flood(unsigned short port, int first, int addresses, int each) {
    for (int a = 0; a < addresses; ++a) {
      for (int i = 0; i < each; ++i) {
        open.emplace_back(port, lan_address(first + a));
        try {
          open.back().write_raw(SLOW_PAIRING);
        } catch (const boost::system::system_error&) {
          open.pop_back();  // closed already
        }
      }
    }
  }
  // Drops the connections the host has closed; answers how many are left.
  std::size_t still_open() {
    open.remove_if([](HttpConnection& c) { return c.closed_by_peer_within(0ms); });
    return open.size();
  }
  // Waits until the host has closed all but `places` of them (it accepts
  // and places them one after another, and closes each it displaces).
  bool settles_at(std::size_t places) {
    const auto end = std::chrono::steady_clock::now() + WAIT_BOUND;
    while (still_open() != places) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(20ms);
    }
    return true;
  }
};

// 64 addresses of one peer fill every place strangers have with slow
// pairing requests, whose deadlines are far off: fairness alone lets the
// office in.
TEST(StrangerPlaces, AFloodFromManyAddressesLeavesWorkstationsServedAndANewOnePairs) {
  Office office(small_lan(120s));
  const address paired = lan_address(70), paired_unseen = lan_address(71), newcomer = lan_address(72);
  // One workstation pairs from its own address and is seen there; another
  // was paired before the host last started (here: through the host's own
  // machine) and has not been seen since.
  ASSERT_EQ(office.send(paired, Office::pairing("ws-seen", office.code())), 200u);
  ASSERT_EQ(office.send(paired, Office::validate("ws-seen")), 200u);
  ASSERT_EQ(office.send(lan_address(1), Office::pairing("ws-unseen", office.code())), 200u);

  Flood flood(office.port(), 2, 64, 12);  // 127.0.0.2 to 127.0.0.65
  ASSERT_TRUE(flood.settles_at(32)) << flood.still_open() << " open";

  for (int i = 0; i < 5; ++i) EXPECT_EQ(office.send(paired, Office::validate("ws-seen")), 200u) << "request " << i;
  // A stranger's place, taken from the flood, and its first admitted
  // request makes its address a workstation's.
  HttpConnection unseen(office.port(), paired_unseen);
  EXPECT_EQ(unseen.send(Office::validate("ws-unseen")).status, 200u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(office.send(paired_unseen, Office::validate("ws-unseen")), 200u) << i;
  // The new workstation pairs with the code the host shows and goes on, as
  // the page does, on the same kept-alive connection: until its first
  // admitted request it is a stranger, and a second connection of its own
  // may find its address already holding its share of a full pool.
  HttpConnection joining(office.port(), newcomer);
  EXPECT_EQ(joining.send(Office::pairing("ws-new", office.code())).status, 200u);
  EXPECT_EQ(joining.send(Office::validate("ws-new")).status, 200u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(office.send(newcomer, Office::validate("ws-new")), 200u) << i;
  EXPECT_EQ(test::http_request(office.port(), HttpRequest::get("/health")).status, 200u);

  // What strangers hold never grew past their places.
  EXPECT_LE(flood.still_open(), 32u);
}

// Strangers' deadlines are the short ones; a workstation's are not, also on
// a connection that began as a stranger's.
TEST(StrangerPlaces, AStrangersSlowRequestIsClosedAtItsShortDeadlineAndAWorkstationsIsNot) {
  ServerOptions options = small_lan(1s);
  options.idle_timeout = 300s;  // the workstation's, far longer than the test
  Office office(options);
  const address desk = lan_address(70), stranger = lan_address(2);
  ASSERT_EQ(office.send(desk, Office::pairing("ws-1", office.code())), 200u);
  // A connection that opens as a stranger's and becomes a workstation's with
  // its first admitted request; its next one is sent slowly.
  HttpConnection workstation(office.port(), desk);
  ASSERT_EQ(workstation.send(Office::validate("ws-1")).status, 200u);
  const std::string body = R"({"name":"Slow payee"})";
  workstation.write_raw("POST /api/app/payees HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Device-Id: ws-1\r\n"
                        "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
                        body.substr(0, 1));
  // And another of its connections, idle.
  HttpConnection idle_workstation(office.port(), desk);

  struct Slow {
    const char* what;
    std::string sent;
  };
  for (const auto& [what, sent] : {Slow{"idle", ""}, Slow{"header", "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n"},
                                   Slow{"pairing body", std::string(SLOW_PAIRING)},
                                   Slow{"body dropped by /health", "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                                                   "Content-Length: 100000\r\n\r\nab"}}) {
    HttpConnection slow(office.port(), stranger);
    if (!sent.empty()) slow.write_raw(sent);
    EXPECT_TRUE(slow.closed_by_peer_within(CLOSE_BOUND)) << what;
  }

  auto res = workstation.send_raw(body.substr(1));
  EXPECT_EQ(res.status, 200u) << res.body;
  EXPECT_EQ(idle_workstation.send(Office::validate("ws-1")).status, 200u);
}

}  // namespace
}  // namespace vellumo::server
