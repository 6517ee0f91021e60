// What a peer can make the host receive and hold: a guarded route's body is
// read only once its header has passed the guard, an open route reads no
// more than it needs, the bodies being received share one budget, large
// bodies over the record cap are refused before they queue on the store,
// large bodies are parsed a few at a time, asset files go out a piece at a time without a descriptor held, and the
// heap's free pages are given back once the bodies are done.

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <list>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "host_fixture.hpp"
#include "private_server/api/rules/record_size.hpp"
#include "private_server/database/resource_store.hpp"

namespace vellumo::server {
namespace {

using namespace std::chrono_literals;
using test::HostFixture;
using test::HttpConnection;
using test::HttpRequest;
namespace http = boost::beast::http;

constexpr const char* HOST_DEVICE = "host-device";
constexpr const char* RECORD_TOO_LARGE =
    R"({"error":"The record is too large to store: its JSON may be at most 1 MiB."})";

std::string header_of(const std::string& method, const std::string& target, std::size_t length,
                      const std::string& extra = "") {
  return method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: " +
         std::to_string(length) + "\r\n" + extra + "\r\n";
}

// A check that stays running until the test opens it: what is inside it
// holds one of the large parses' places (large_parse_lane.hpp).
struct HeldCheck {
  std::mutex mutex;
  std::condition_variable changed;
  int inside = 0;
  int most = 0;
  int entered = 0;
  bool opened = false;

  void pass() {
    std::unique_lock lock(mutex);
    ++entered;
    most = std::max(most, ++inside);
    changed.notify_all();
    changed.wait(lock, [&] { return opened; });
    --inside;
  }
  bool wait_inside(int count) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 10s, [&] { return inside >= count; });
  }
  void open() {
    std::lock_guard lock(mutex);
    opened = true;
    changed.notify_all();
  }
};

struct Counted {
  std::atomic<int> bodies{0};
  HeldCheck held;
};

ExtraRoutes counted_routes(Counted& counted) {
  return [&counted](RouteTable& t) {
    t.json(http::verb::post, "/test/open", Access::open, [&counted](const RouteContext&, const api::Json& body) -> Reply {
      ++counted.bodies;
      return api::Json{{"size", body.dump().size()}};
    });
    t.json(http::verb::post, "/test/record", Access::workstation,
           [&counted](const RouteContext&, const api::Json&) -> Reply {
             ++counted.bodies;
             return api::Json{{"stored", true}};
           },
           BodyRules{Runs::on_store, MAX_BODY_BYTES, api::refuse_oversized_record});
    t.json(http::verb::post, "/test/held", Access::open,
           [](const RouteContext&, const api::Json&) -> Reply { return api::Json{{"held", false}}; },
           BodyRules{Runs::at_once, MAX_BODY_BYTES, [&counted](const api::Json&) -> std::optional<Reply> {
                       counted.held.pass();
                       return std::nullopt;
                     }});
  };
}

class BodyBounds : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(db::write_host_account(*host->database(), api::Json{{"deviceId", HOST_DEVICE}})); }
  // A check a failed test left held must not hold up the host's stop.
  void TearDown() override { counted.held.open(); }
  void start(ServerOptions options) {
    host.reset();
    host.emplace(counted_routes(counted), db::system_millis, std::move(options));
    SetUp();
  }
  Counted counted;
  std::optional<HostFixture> host{std::in_place, counted_routes(counted)};
};

// The header alone, its 10 MiB body never sent: the guard answers at once.
TEST_F(BodyBounds, AGuardedRoutesBodyIsNotWaitedForWhenItsHeaderIsRefused) {
  for (std::string device : {"", "X-Device-Id: stranger\r\n"}) {
    HttpConnection connection(host->port());
    connection.write_raw(header_of("POST", "/api/app/payees", 10 << 20, device));
    auto res = connection.receive();
    EXPECT_EQ(res.status, 403) << device;
    EXPECT_EQ(res.json()["code"], "registration_invalid");
    EXPECT_FALSE(res.keep_alive);
  }
  // Expecting 100-continue, a refused client is not invited to send it.
  HttpConnection waiting(host->port());
  waiting.write_raw(header_of("POST", "/test/record", 10 << 20, "Expect: 100-continue\r\n"));
  EXPECT_EQ(waiting.receive(false).status, 403);
  EXPECT_EQ(counted.bodies, 0);
  // The same header from the host's own device is read on, body and all.
  HttpConnection own(host->port());
  own.write_raw(header_of("POST", "/test/record", 7, std::string("X-Device-Id: ") + HOST_DEVICE + "\r\n"));
  EXPECT_EQ(own.send_raw("{\"a\":1}").status, 200);
}

TEST_F(BodyBounds, PairingReadsNoMoreThanAPairingRequestNeeds) {
  HttpConnection connection(host->port());
  connection.write_raw(header_of("POST", "/api/private/pair", 64 * 1024 + 1));
  EXPECT_EQ(connection.receive().status, 413);
  auto chunked = HttpRequest::json("POST", "/api/private/pair", "{\"deviceId\":\"" + std::string(70 * 1024, 'a') + "\"}");
  chunked.chunked = true;
  EXPECT_EQ(host->request(chunked).status, 413);
  EXPECT_EQ(*db::get_resource(*host->database(), "workstation", std::string(70 * 1024, 'a')), std::nullopt);
}

// A body waiting for its share of the budget is answered 503 with
// Retry-After when none frees within the wait; one freed serves it.
TEST_F(BodyBounds, ABodyOverTheBudgetWaitsItsTurnThenIsAnswered503) {
  ServerOptions options;
  options.body_budget_bytes = 1 << 20;
  options.body_budget_wait = 2s;
  start(options);
  const std::string body = "\"" + std::string(700'000, 'a') + "\"";
  HttpConnection holder(host->port());
  // The host invites the body only once its bytes are taken from the
  // budget: after the 100 Continue the holder's 700 KB are held. (Without
  // waiting for it, the next connection's header, read at once, may reach
  // the budget before this one's, which waits for the epoll wake-up.)
  holder.write_raw(header_of("POST", "/test/open", body.size(), "Expect: 100-continue\r\n"));
  ASSERT_EQ(holder.receive(false).status, 100);
  holder.write_raw(body.substr(0, 1000));

  HttpConnection second(host->port());
  second.write_raw(header_of("POST", "/test/open", body.size()));
  auto busy = second.receive();
  EXPECT_EQ(busy.status, 503);
  EXPECT_EQ(busy.header("Retry-After"), "5");
  EXPECT_EQ(busy.json()["error"], "The Private host is receiving too much at once. Try again in a few seconds.");

  // A waiting body is let in as soon as the holder's is done. All but the
  // holder's last byte is sent first, so that what is left of the holder's
  // request fits well within the wait also in a slow (sanitized) build.
  holder.write_raw(body.substr(1000, body.size() - 1001));
  HttpConnection third(host->port());
  third.write_raw(header_of("POST", "/test/open", body.size()));
  auto held = holder.send_raw(body.substr(body.size() - 1));
  EXPECT_EQ(held.status, 200);
  EXPECT_EQ(third.send_raw(body).status, 200);
  // A body that arrives with its header takes nothing from the budget.
  EXPECT_EQ(host->request(HttpRequest::json("POST", "/test/open", "{\"small\":true}")).status, 200);
}

// Large bodies are parsed (and their checks run) a few at a time: with
// every place taken the others wait for one, while small bodies and the
// host's own workstation's requests are answered meanwhile.
TEST_F(BodyBounds, LargeBodiesAreParsedAFewAtATimeWhileSmallRequestsAreAnswered) {
  ServerOptions options;
  options.large_parses_at_once = 1;
  start(options);
  const std::string large = "{\"name\":\"" + std::string(100'000, 'a') + "\"}";
  std::list<HttpConnection> senders;
  for (int i = 0; i < 3; ++i) {
    senders.emplace_back(host->port());
    senders.back().write_raw(header_of("POST", "/test/held", large.size()) + large);
  }
  ASSERT_TRUE(counted.held.wait_inside(1));
  EXPECT_EQ(host->request(HttpRequest::json("POST", "/test/open", "{\"small\":true}")).status, 200);
  auto own = host->request(HttpRequest::get("/api/app/validate").header("X-Device-Id", HOST_DEVICE));
  EXPECT_EQ(own.status, 200) << own.body;
  counted.held.open();
  for (auto& sender : senders) EXPECT_EQ(sender.receive().status, 200);
  EXPECT_EQ(counted.held.entered, 3);
  EXPECT_EQ(counted.held.most, 1);
}

// A body far over the record cap is refused with the store's own answer
// before its route (and so the store's queue) is reached; one a little over
// it reaches the store, which refuses it the same way.
TEST_F(BodyBounds, ARecordBodyFarOverTheCapIsRefusedBeforeItsRouteRuns) {
  const auto device = std::string(HOST_DEVICE);
  auto far_over = HttpRequest::json("POST", "/test/record", "{\"name\":\"" + std::string(2 << 20, 'a') + "\"}");
  auto res = host->request(far_over.header("X-Device-Id", device));
  EXPECT_EQ(res.status, 413);
  EXPECT_EQ(res.body, RECORD_TOO_LARGE);
  EXPECT_EQ(counted.bodies, 0);

  auto payee = HttpRequest::json("POST", "/api/app/payees", "{\"name\":\"" + std::string(3 << 20, 'a') + "\"}");
  auto refused = host->request(payee.header("X-Device-Id", device));
  EXPECT_EQ(refused.status, 413);
  EXPECT_EQ(refused.body, RECORD_TOO_LARGE);
  auto just_over = HttpRequest::json("POST", "/api/app/payees", "{\"name\":\"" + std::string((1 << 20) + 10, 'a') + "\"}");
  auto by_store = host->request(just_over.header("X-Device-Id", device));
  EXPECT_EQ(by_store.status, 413);
  EXPECT_EQ(by_store.body, RECORD_TOO_LARGE);
  auto profile = HttpRequest::json("PUT", "/api/app/account",
                                   "{\"companyAddress\":\"" + std::string(2 << 20, 'a') + "\",\"junk\":1}");
  EXPECT_EQ(host->request(profile.header("X-Device-Id", device)).status, 413);
  auto listed = db::list_resources(*host->database(), "payee");
  ASSERT_TRUE(listed);
  EXPECT_TRUE(listed->empty());
}

std::string asset_bytes(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 251) & 0xff);
  return bytes;
}

std::string write_asset(const HostFixture& host, std::size_t size, int n) {
  char name[64];
  std::snprintf(name, sizeof name, "00000000-0000-4000-8000-%012d.png", n);
  std::ofstream(host.assets_dir() / name, std::ios::binary) << asset_bytes(size);
  return name;
}

// Descriptors this process holds on files of the folder.
int open_files_under(const std::filesystem::path& folder) {
  int count = 0;
  const std::string prefix = std::filesystem::canonical(folder).string() + "/";
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    auto target = std::filesystem::read_symlink(entry.path(), ec);
    if (!ec && target.string().rfind(prefix, 0) == 0) ++count;
  }
  return count;
}

TEST_F(BodyBounds, AnAssetIsSentWholeAPieceAtATimeWithoutHoldingItsFileOpen) {
  int n = 0;
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{65535}, std::size_t{65536}, std::size_t{65537},
                           std::size_t{(3 << 20) + 7}}) {
    const std::string name = write_asset(*host, size, ++n);
    auto res = host->get("/assets/" + name);
    ASSERT_EQ(res.status, 200) << size;
    EXPECT_EQ(res.header("Content-Length"), std::to_string(size));
    EXPECT_TRUE(res.body == asset_bytes(size)) << size;
    EXPECT_EQ(res.header("X-Content-Type-Options"), "nosniff");
    EXPECT_TRUE(res.keep_alive);
  }
  // Sixteen readers that take nothing of a 16 MiB answer: no descriptor of
  // the folder's files stays open for them.
  const std::string big = write_asset(*host, 16 << 20, 99);
  std::list<HttpConnection> slow;
  for (int i = 0; i < 16; ++i) {
    slow.emplace_back(host->port());
    slow.back().write_raw("GET /assets/" + big + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  }
  // Each answer has begun and the host has sent what the sockets take: from
  // then on no piece is being read. A host that held each file for its whole
  // answer keeps sixteen open, however long this waits.
  const auto every_answer_begun = [&] {
    return std::all_of(slow.begin(), slow.end(), [](HttpConnection& c) { return c.bytes_waiting() > 0; });
  };
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (std::chrono::steady_clock::now() < deadline &&
         !(every_answer_begun() && open_files_under(host->assets_dir()) == 0)) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(every_answer_begun());
  EXPECT_EQ(open_files_under(host->assets_dir()), 0);
  auto whole = slow.front().receive();
  EXPECT_TRUE(whole.body == asset_bytes(16 << 20));
}

TEST_F(BodyBounds, TheHeapsFreePagesAreGivenBackOnceTheBodiesAreDone) {
  auto returned = std::make_shared<std::atomic<int>>(0);
  ServerOptions options;
  options.memory_return_delay = 50ms;
  options.return_memory = [returned] { ++*returned; };
  start(options);
  EXPECT_EQ(host->request(HttpRequest::json("POST", "/test/open", "{\"small\":true}")).status, 200);
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(*returned, 0);  // nothing large was received
  EXPECT_EQ(host->request(HttpRequest::json("POST", "/test/open", "\"" + std::string(1 << 20, 'a') + "\"")).status, 200);
  for (int i = 0; i < 200 && *returned == 0; ++i) std::this_thread::sleep_for(50ms);
  EXPECT_EQ(*returned, 1);
}

}  // namespace
}  // namespace vellumo::server

namespace vellumo::server {
namespace {

// Saves on one kept-alive connection, each body written after its header.
TEST_F(BodyBounds, BodiesThatFollowTheirHeaderKeepAConnectionInStep) {
  HttpConnection connection(host->port());
  for (int i = 0; i < 5; ++i) {
    const std::string body = "{\"name\":\"p" + std::to_string(i) + "\",\"note\":\"" + std::string(6000, 'x') + "\"}";
    connection.write_raw(header_of("POST", "/api/app/payees", body.size(), std::string("X-Device-Id: ") + HOST_DEVICE + "\r\n"));
    std::this_thread::sleep_for(20ms);
    auto res = connection.send_raw(body);
    ASSERT_EQ(res.status, 200) << i << res.body;
    ASSERT_TRUE(res.keep_alive) << i;
  }
}

}  // namespace
}  // namespace vellumo::server
