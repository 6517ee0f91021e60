// The request pipeline against a real host on loopback: CORS, routing,
// the Host check, the body readers and their limits, task failures,
// keep-alive and graceful shutdown. Test routes join through the router's
// seam under /test/.

#include <atomic>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "host_fixture.hpp"
#include "private_server/database/private_database.hpp"
#include "private_server/database/resource_store.hpp"

namespace vellumo::server {
namespace {

using test::HostFixture;
using test::HttpRequest;
namespace http = boost::beast::http;

// 10 * 1024 * 1024 bytes. The size tests straddle this value: a body of exactly this length is
// accepted and one byte more is refused.
constexpr std::size_t TEN_MIB = 10'485'760;
// Compared byte for byte, so key order and spacing count. The text includes an uptime of 0, so a
// test that uses it has to ask soon after its host starts.
constexpr const char* HEALTH_BODY =
    R"({"status":"ok","service":"vellumo-private-host","deploymentMode":"private","schemaVersion":3,"uptimeSeconds":0})";

// Counts what ran, so tests can tell that a refusal came before the body.
struct Probes {
  // Raised by the echo, plain and upload handlers only; the other test routes leave it alone.
  // Atomic, because handlers run on the host's threads while the test thread reads it.
  std::atomic<int> bodies{0};
  std::atomic<bool> slow_started{false};
  std::promise<void> release_slow;
  // Members initialize in declaration order, so release_slow has to stay above this line. The
  // shared form lets the slow handler wait through a reference without using up the result, so
  // several requests could wait on one release.
  std::shared_future<void> slow_released{release_slow.get_future().share()};
};

// The returned function and the handlers it registers hold `probes` by reference, so the Probes
// object must outlive the host that serves these routes.
ExtraRoutes test_routes(Probes& probes) {
  return [&probes](RouteTable& t) {
    t.json({http::verb::post, http::verb::put}, "/test/echo", Access::open, [&probes](const RouteContext&, const api::Json& body) -> Reply {
      ++probes.bodies;
      return api::Json{{"echo", body}};
    });
    t.no_body(http::verb::get, "/test/plain", Access::open, [&probes](const RouteContext& c) -> Reply {
      ++probes.bodies;
      return api::Json{{"peerLoopback", c.peer.is_loopback()}};
    });
    // The exception leaves the handler on purpose: the pipeline has to turn it into a 500 answer
    // that carries what().
    t.no_body(http::verb::get, "/test/boom", Access::open, [](const RouteContext&) -> Reply { throw std::runtime_error("boom"); });
    t.no_body(http::verb::get, "/test/refuse", Access::open, [](const RouteContext&) -> Reply {
      return Error{Errc::conflict, "No.", "x"};
    });
    // Two steps: the first callable turns the raw pairs into a string or a refusal, and the second
    // runs only with a decoded string. Repeats are judged here by count, so `page=1&page=1` is
    // refused although both values agree.
    t.query(
        http::verb::get, "/test/paged", Access::open,
        [](const api::QueryParams& q) -> std::variant<std::string, api::Refusal> {
          if (q.count("page") > 1) {
            return api::Refusal{fail(Errc::bad_input, "Failed to deserialize query string: duplicate field `page`")};
          }
          // A missing `page` decodes to the empty string and is not refused.
          return q.first("page") ? std::string(*q.first("page")) : "";
        },
        [](const RouteContext&, const std::string& page) -> Reply { return api::Json{{"page", page}}; });
    t.path_param(http::verb::get, "/test/file/", Access::open, [](const RouteContext&, std::string_view name) -> Reply {
      return api::RawReply{200, "text/plain", std::string(name)};
    });
    t.no_body(http::verb::get, "/test/slow", Access::open, [&probes](const RouteContext&) -> Reply {
      // Set before the wait, so a test that sees the flag knows the request is inside its handler.
      // From there the request stays in progress until release_slow is set; a test that calls this
      // route must set it or the answer never comes.
      probes.slow_started = true;
      probes.slow_released.wait();
      return api::Json{{"slow", true}};
    });
    // A staged route splits the work around the reading of the body: `precheck` sees the headers
    // alone, the access guard follows, then the body is read, and `body` gets the whole of it.
    // `unreadable` supplies the answer when that reading fails, for instance over the size limit.
    StagedRoute upload;
    upload.precheck = [](const api::Headers& h) -> std::optional<Reply> {
      auto type = h.first("content-type");
      // rfind with position 0 can match only at the start, so this is a prefix test. Returning
      // nullopt further down means "go on to the guard".
      if (!type || type->rfind("multipart/form-data; boundary=", 0) != 0) return api::Refusal{fail(Errc::bad_input, "no boundary")};
      return std::nullopt;
    };
    upload.unreadable = [] { return Reply(fail(Errc::bad_input, "Error parsing `multipart/form-data` request")); };
    // `type` is the full Content-Type value, boundary included, and `body` holds the raw bytes:
    // nothing is parsed, so the size reported is the size sent.
    upload.body = [&probes](const RouteContext&, std::string_view type, std::string&& body) -> Reply {
      ++probes.bodies;
      return api::Json{{"type", type}, {"size", body.size()}};
    };
    // Guarded like the upload route: "ok" is the host's own device (see the
    // test), anyone else is refused before the body is read.
    t.staged(http::verb::post, "/test/upload", Access::workstation, std::move(upload));
  };
}

// Every test gets a fresh fixture, with its own host, zeroed counters and an unused promise. The
// counts checked at the end of a test are therefore exact totals for that test alone, and adding a
// request to one may change the number it expects.
class Pipeline : public ::testing::Test {
 protected:
  // Declared before `host` so that it is built first and destroyed last; the routes inside the
  // host refer to it.
  Probes probes;
  HostFixture host{test_routes(probes)};
};

TEST_F(Pipeline, AnOptionsRequestIsAnsweredByTheCorsLayerWithoutRunningARoute) {
  auto res = host.request(HttpRequest::make("OPTIONS", "/test/plain")
                              .header("Origin", "http://127.0.0.1:3584")
                              .header("Access-Control-Request-Method", "GET"));
  EXPECT_EQ(res.status, 200);
  EXPECT_EQ(res.body, "");
  EXPECT_EQ(res.header("Access-Control-Allow-Methods"), "GET,POST,PUT,DELETE,OPTIONS");
  EXPECT_EQ(res.header("Access-Control-Allow-Headers"), "content-type,x-device-id");
  EXPECT_EQ(res.header("Access-Control-Allow-Origin"), "http://127.0.0.1:3584");
  EXPECT_EQ(res.header("Vary"), "Origin");
  // The plain route counts its runs, so zero shows that the answer came from the CORS layer.
  EXPECT_EQ(probes.bodies, 0);
  // Also on paths no route serves, as the page's preflights may go anywhere.
  EXPECT_EQ(host.request(HttpRequest::make("OPTIONS", "/api/app/banks").header("Origin", "velum://localhost")).status,
            200);
}

TEST_F(Pipeline, DisallowedOriginsAreServedWithoutCorsHeaders) {
  // Another port, another spelling of the same machine, an empty value, and an allowed origin with
  // two extra bytes after it. The last would pass a prefix comparison, so the whole value has to
  // match. The request itself is still served; only the headers that let a browser page read the
  // answer are left out.
  for (std::string origin : {"http://127.0.0.1:3585", "http://localhost:3584", "", "http://127.0.0.1:3584\xc3\xa9"}) {
    auto res = host.request(HttpRequest::get("/test/plain").header("Origin", origin));
    EXPECT_EQ(res.status, 200) << origin;
    EXPECT_FALSE(res.has_header("Access-Control-Allow-Origin")) << origin;
    EXPECT_FALSE(res.has_header("Vary")) << origin;
  }
  auto allowed = host.request(HttpRequest::get("/test/plain").header("Origin", "https://velum.localhost"));
  EXPECT_EQ(allowed.header("Access-Control-Allow-Origin"), "https://velum.localhost");
  EXPECT_EQ(allowed.header("Vary"), "Origin");
  // Answers the router gives itself carry the header too.
  EXPECT_EQ(host.request(HttpRequest::get("/nope").header("Origin", "velum://localhost")).header("Access-Control-Allow-Origin"),
            "velum://localhost");
}

TEST_F(Pipeline, AnUnknownPathAnswers404AndAnotherMethod405WithAllow) {
  auto missing = host.get("/nope");
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.body, "");
  // A trailing slash makes a different path, and a path parameter covers one segment only, so
  // `a/b` matches no route.
  EXPECT_EQ(host.get("/test/plain/").status, 404);
  EXPECT_EQ(host.get("/test/file/a/b").status, 404);
  auto wrong = host.request(HttpRequest::make("DELETE", "/test/echo"));
  EXPECT_EQ(wrong.status, 405);
  // Both methods the path was registered with are listed, joined without a space.
  EXPECT_EQ(wrong.header("Allow"), "POST,PUT");
  EXPECT_EQ(host.request(HttpRequest::make("POST", "/health")).status, 405);
}

TEST_F(Pipeline, TheJsonReaderRefusesInPlainTextBeforeTheRouteRuns) {
  struct Case {
    const char* content_type;
    std::string body;
    unsigned status;
  };
  // The 129 nested arrays are one level past the deepest accepted. In the NUL case the explicit
  // length matters: 12 bytes of valid JSON, the NUL and 12 more make 25. Without it the string
  // would end at the NUL and the body would be a valid object.
  const std::vector<Case> cases = {
      {"text/plain", R"({"name":"A"})", 415},
      {nullptr, R"({"name":"A"})", 415},
      {"application/json", R"({"name":)", 400},
      {"application/json", "", 400},
      {"application/json", "{\"name\":\"\xff\"}", 400},
      {"application/json", std::string(129, '[') + std::string(129, ']'), 400},
      // The JSON parser ends its input at a NUL byte: what follows must not be ignored.
      {"application/json", std::string("{\"name\":\"A\"}\0{\"name\":\"B\"}", 25), 400},
  };
  for (const auto& c : cases) {
    auto req = HttpRequest::make("POST", "/test/echo", c.body);
    // A null content_type marks the case where the test adds no such header.
    if (c.content_type) req.header("Content-Type", c.content_type);
    auto res = host.request(req);
    EXPECT_EQ(res.status, c.status) << c.body.substr(0, 40);
    EXPECT_EQ(res.header("Content-Type"), "text/plain; charset=utf-8");
  }
  // The echo handler counts its runs, so none of the bodies above reached it.
  EXPECT_EQ(probes.bodies, 0);
}

TEST_F(Pipeline, AJsonBodyOfAnyShapeReachesTheRoute) {
  for (std::string body : {R"({"a":[1,{"b":null}]})", "[1,2]", "\"text\"", "3"}) {
    auto res = host.request(HttpRequest::json("PUT", "/test/echo", body));
    ASSERT_EQ(res.status, 200) << body;
    EXPECT_EQ(res.header("Content-Type"), "application/json");
    // Compares parsed values, so the host may write the JSON with other spacing.
    EXPECT_EQ(res.json()["echo"], api::Json::parse(body));
  }
  // A `+json` suffix counts as JSON, and parameters after the semicolon do not get in the way.
  auto suffixed = host.request(HttpRequest::make("POST", "/test/echo", "{}").header("Content-Type", "application/merge-patch+json; charset=utf-8"));
  EXPECT_EQ(suffixed.status, 200);
  // 128 levels is the deepest nesting accepted; the refusal cases use 129.
  auto deep = std::string(128, '[') + std::string(128, ']');
  EXPECT_EQ(host.request(HttpRequest::json("POST", "/test/echo", deep)).status, 200);
}

// Input this deep can exhaust the stack of a recursive parser, which would end the process instead
// of failing one request. The bodies are about 200,000 and 500,000 bytes, far below the size
// limit, so the refusal comes from the JSON reader. The second is never closed, and the health
// request at the end shows the host survived.
TEST_F(Pipeline, NestingOf100000LevelsIsRefusedAndTheHostKeepsServing) {
  auto res = host.request(HttpRequest::json("POST", "/test/echo", std::string(100'000, '[') + std::string(100'000, ']')));
  EXPECT_EQ(res.status, 400);
  auto objects = std::string();
  for (int i = 0; i < 100'000; ++i) objects += "{\"a\":";
  EXPECT_EQ(host.request(HttpRequest::json("POST", "/test/echo", objects)).status, 400);
  EXPECT_EQ(host.get("/health").status, 200);
}

TEST_F(Pipeline, BodiesOverTenMebibytesAnswer413WhetherSizedOrChunked) {
  // The two quotes add 2 to TEN_MIB - 1 characters, giving TEN_MIB + 1 bytes of valid JSON, so
  // size is the only ground for refusal.
  std::string over = "\"" + std::string(TEN_MIB - 1, 'a') + "\"";  // 10 MiB + 1
  auto sized = host.request(HttpRequest::json("POST", "/test/echo", over));
  EXPECT_EQ(sized.status, 413);
  EXPECT_EQ(sized.header("Content-Type"), "text/plain; charset=utf-8");
  auto chunked_req = HttpRequest::json("POST", "/test/echo", over);
  // A chunked request announces no total length, so the excess can be found only by counting while
  // reading.
  chunked_req.chunked = true;
  EXPECT_EQ(host.request(chunked_req).status, 413);
  EXPECT_EQ(probes.bodies, 0);
  // Exactly the limit is read.
  std::string at_limit = "\"" + std::string(TEN_MIB - 2, 'a') + "\"";
  auto ok_req = HttpRequest::json("POST", "/test/echo", at_limit);
  ok_req.chunked = true;
  EXPECT_EQ(host.request(ok_req).status, 200);
}

// Both bodies decode to the two bytes `{}`, so the body limit never applies to them. The bytes
// around the chunks need a bound of their own, or a client could send them without end.
TEST_F(Pipeline, AChunkedBodysSizeLinesAndTrailerAreBoundedLikeAHeader) {
  const std::string head =
      "POST /test/echo HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
      "Transfer-Encoding: chunked\r\n\r\n";
  std::string trailer;
  // Each line is 13 bytes with its CRLF, so 100,000 of them make 1.3 MB.
  for (int i = 0; i < 100'000; ++i) trailer += "T: aaaaaaaa\r\n";
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"a trailer of 1.3 MB", head + "2\r\n{}\r\n0\r\n" + trailer + "\r\n"},
      {"a chunk extension of 1 MB", head + "2;" + std::string(1 << 20, 'e') + "\r\n{}\r\n0\r\n\r\n"},
  };
  for (const auto& [what, request] : cases) {
    auto connection = host.connect();
    auto res = connection.send_raw(request);
    EXPECT_EQ(res.status, 400) << what;
    EXPECT_EQ(res.body, "Failed to read the request body.") << what;
  }
  EXPECT_EQ(probes.bodies, 0);
  // A trailer of a few fields is read.
  auto connection = host.connect();
  EXPECT_EQ(connection.send_raw(head + "2\r\n{}\r\n0\r\nT: a\r\n\r\n").status, 200);
}

TEST_F(Pipeline, ACompressedBodyIsRefusedWith415) {
  auto res = host.request(HttpRequest::json("POST", "/test/echo", "{}").header("Content-Encoding", "gzip"));
  EXPECT_EQ(res.status, 415);
  EXPECT_EQ(res.header("Content-Type"), "text/plain; charset=utf-8");
  EXPECT_EQ(host.request(HttpRequest::json("POST", "/test/echo", "{}").header("Content-Encoding", "identity")).status, 200);
  // Only the `identity` request, which means no compression, reached the handler.
  EXPECT_EQ(probes.bodies, 1);
}

TEST_F(Pipeline, QueryRoutesGetEveryPairAndTheirDecoderDecidesOnRepeats) {
  auto twice = host.get("/test/paged?page=1&page=1");
  EXPECT_EQ(twice.status, 400);
  EXPECT_EQ(twice.header("Content-Type"), "text/plain; charset=utf-8");
  // Decoding covers both forms: `+` becomes a space and `%21` becomes `!`, hence `a b!`.
  auto once = host.get("/test/paged?page=a+b%21");
  EXPECT_EQ(once.status, 200);
  EXPECT_EQ(once.json()["page"], "a b!");
}

TEST_F(Pipeline, ARouteThatThrowsAnswers500WithTheFailure) {
  auto res = host.get("/test/boom");
  EXPECT_EQ(res.status, 500);
  EXPECT_EQ(res.header("Content-Type"), "application/json");
  EXPECT_EQ(res.body, R"({"error":"Private host task failed: boom"})");
  // A returned Error takes another path than a thrown one: conflict maps to 409, and the third
  // field, "x", appears as `code`.
  auto refused = host.get("/test/refuse");
  EXPECT_EQ(refused.status, 409);
  EXPECT_EQ(refused.body, R"({"code":"x","error":"No."})");
}

TEST_F(Pipeline, RequestsAddressedToADottedDnsNameAreRefused) {
  auto evil = host.request(HttpRequest::get("/test/plain").header("Host", "evil.example:3584"));
  EXPECT_EQ(evil.status, 403);
  EXPECT_EQ(evil.body, R"({"error":"This request was not addressed to the Private host."})");
  EXPECT_EQ(host.request(HttpRequest::get("/health").header("Host", "evil.example")).status, 403);
  // Addresses, single-label names and `.local` names pass, with or without a port and in either
  // letter case.
  for (std::string name : {"192.168.1.20:3584", "office-pc.local:3584", "OFFICE-PC", "[::1]:3584", "localhost"}) {
    EXPECT_EQ(host.request(HttpRequest::get("/test/plain").header("Host", name)).status, 200) << name;
  }
  auto no_host = HttpRequest::get("/test/plain");
  no_host.send_host = false;
  EXPECT_EQ(host.request(no_host).status, 200);
  // Five accepted names plus the request without a Host header; the refused request to the same
  // route adds nothing.
  EXPECT_EQ(probes.bodies, 6);
}

TEST_F(Pipeline, HealthAnswersTheExactStatusOnBothPathsWithoutAnyHeader) {
  auto bare = HttpRequest::get("/health");
  // The health route has to answer even when the Host header is absent.
  bare.send_host = false;
  auto res = host.request(bare);
  EXPECT_EQ(res.status, 200);
  EXPECT_EQ(res.header("Content-Type"), "application/json");
  EXPECT_EQ(res.body, HEALTH_BODY);
  EXPECT_EQ(host.get("/api/private/health").body, HEALTH_BODY);
}

TEST_F(Pipeline, HealthOfAPoisonedStoreAnswers503InPlainText) {
  try {
    // The call throws while it holds the store's lock, which is what poisons the store. The
    // exception is the means here, not a failure, so it is swallowed.
    host.database()->throw_while_locked_for_testing();
  } catch (const std::exception&) {
  }
  auto res = host.get("/health");
  EXPECT_EQ(res.status, 503);
  EXPECT_EQ(res.header("Content-Type"), "text/plain; charset=utf-8");
  EXPECT_EQ(res.body, db::POISONED_LOCK_TEXT);
}

TEST_F(Pipeline, AKeepAliveConnectionStaysInStepAcrossAnswersAndRefusals) {
  auto connection = host.connect();
  EXPECT_EQ(connection.send(HttpRequest::get("/test/plain")).status, 200);
  // The JSON is bad but its bytes were consumed in full, so the next request starts at the right
  // place on the connection.
  EXPECT_EQ(connection.send(HttpRequest::json("POST", "/test/echo", "{oops")).status, 400);  // body read: still in step
  EXPECT_EQ(connection.send(HttpRequest::json("POST", "/test/echo", "{\"a\":1}")).json()["echo"]["a"], 1);
  // A body on a route that reads none is read and dropped.
  EXPECT_EQ(connection.send(HttpRequest::make("GET", "/test/plain", "GET /nope HTTP/1.1\r\n\r\n")).status, 200);
  EXPECT_EQ(connection.send(HttpRequest::get("/test/plain")).status, 200);
  // The content type alone decides this refusal, which comes before any of the body is read.
  auto refused = connection.send(HttpRequest::make("POST", "/test/echo", "{\"a\":1}").header("Content-Type", "text/plain"));
  EXPECT_EQ(refused.status, 415);
  // The body was never read: the host closes instead of reading it as the next request.
  EXPECT_FALSE(refused.keep_alive);
  EXPECT_TRUE(connection.closed_by_peer());
}

TEST_F(Pipeline, AClientThatExpects100ContinueIsInvitedOnlyWhenItsBodyWillBeRead) {
  auto connection = host.connect();
  // Sends the header alone. The 7 announced bytes, `{"a":1}`, follow only after the interim 100
  // has arrived.
  connection.write_raw(
      "POST /test/echo HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
      "Content-Length: 7\r\nExpect: 100-continue\r\n\r\n");
  EXPECT_EQ(connection.receive(false).status, 100);
  EXPECT_EQ(connection.send_raw("{\"a\":1}").json()["echo"]["a"], 1);

  auto refused = host.connect();
  refused.write_raw(
      "POST /test/echo HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/plain\r\n"
      "Content-Length: 7\r\nExpect: 100-continue\r\n\r\n");
  // The final answer comes at once; the client need not send the body.
  EXPECT_EQ(refused.receive(false).status, 415);
}

TEST_F(Pipeline, AMalformedRequestOrAnOversizedHeaderIsRefusedAndClosed) {
  auto garbage = host.connect();
  EXPECT_EQ(garbage.send_raw("NOT HTTP AT ALL\r\n\r\n").status, 400);
  auto big = host.connect();
  // A 17 KiB field exceeds what the host accepts as a header; the answer is 431, not the 400 given
  // to unparsable input.
  EXPECT_EQ(big.send(HttpRequest::get("/test/plain").header("X-Big", std::string(17 * 1024, 'x'))).status, 431);
  EXPECT_EQ(host.get("/test/plain").status, 200);
}

TEST_F(Pipeline, AStagedRouteRunsItsStepsInOrderAndClosesAfterARefusal) {
  // Makes "ok" the host's own device, which the workstation guard later accepts from X-Device-Id.
  // Without it the paired requests below would be refused too.
  ASSERT_TRUE(db::write_host_account(*host.database(), api::Json{{"deviceId", "ok"}}));
  // No device header either: the precheck answers before the guard could.
  auto no_boundary = host.request(HttpRequest::make("POST", "/test/upload", "x").header("Content-Type", "application/json"));
  EXPECT_EQ(no_boundary.status, 400);
  EXPECT_EQ(no_boundary.body, "no boundary");

  auto connection = host.connect();
  auto refused = connection.send(
      HttpRequest::make("POST", "/test/upload", "GET /test/plain HTTP/1.1\r\n\r\n").header("Content-Type", "multipart/form-data; boundary=b"));
  EXPECT_EQ(refused.status, 403);
  EXPECT_EQ(refused.body,
            R"({"code":"registration_invalid","error":"This workstation is not paired with the Private host."})");
  // The unread body (which looks like a request) is never served.
  EXPECT_TRUE(connection.closed_by_peer());
  EXPECT_EQ(probes.bodies, 0);

  // Builds a request that passes both the precheck and the guard, so what follows depends on the
  // body alone.
  auto paired = [](std::string body) {
    return HttpRequest::make("POST", "/test/upload", std::move(body))
        .header("Content-Type", "multipart/form-data; boundary=b")
        .header("X-Device-Id", "ok");
  };
  auto stored = host.request(paired("0123456789"));
  EXPECT_EQ(stored.status, 200);
  EXPECT_EQ(stored.json(), (api::Json{{"type", "multipart/form-data; boundary=b"}, {"size", 10}}));

  // One byte over the limit. A staged route answers through its `unreadable` step, so this gives
  // 400 where the JSON reader gives 413.
  auto too_big = paired(std::string(TEN_MIB + 1, 'x'));
  auto over = host.request(too_big);
  EXPECT_EQ(over.status, 400);
  EXPECT_EQ(over.json()["error"], "Error parsing `multipart/form-data` request");
  too_big.chunked = true;
  EXPECT_EQ(host.request(too_big).status, 400);
  // Only the ten-byte upload reached the handler; neither oversized form did.
  EXPECT_EQ(probes.bodies, 1);
}

TEST_F(Pipeline, PathRoutesGetOnePercentDecodedSegment) {
  // The path is split before it is decoded, so `%2F` becomes a slash inside the name and does not
  // start a new segment.
  EXPECT_EQ(host.get("/test/file/a%2Fb%20c").body, "a/b c");
  EXPECT_EQ(host.get("/test/file/x.png?v=2").body, "x.png");
  // The byte 0xFF never occurs in valid UTF-8, so the decoded name is refused. An empty segment
  // matches no route and gives 404 instead.
  EXPECT_EQ(host.get("/test/file/%ff").status, 400);
  EXPECT_EQ(host.get("/test/file/").status, 404);
}

TEST_F(Pipeline, RouteBodiesSeeTheSocketPeerNotAHeader) {
  // Both headers claim a LAN client, yet the peer stays loopback because it is taken from the
  // connection.
  auto res = host.request(HttpRequest::get("/test/plain").header("X-Forwarded-For", "192.168.1.9").header("Forwarded", "for=192.168.1.9"));
  EXPECT_EQ(res.json()["peerLoopback"], true);
}

TEST_F(Pipeline, ShutdownLetsARequestInProgressFinishAndClosesIdleConnections) {
  // One finished exchange leaves this connection open and waiting, which is the idle state the
  // shutdown must deal with.
  auto idle = host.connect();
  EXPECT_EQ(idle.send(HttpRequest::get("/test/plain")).status, 200);
  // Runs on another thread because the call blocks until the slow route is released. The loop
  // after it waits for the handler to start; otherwise the stop could come before the request was
  // in progress.
  auto in_flight = std::async(std::launch::async, [&] { return host.get("/test/slow"); });
  while (!probes.slow_started) std::this_thread::yield();
  // stop() waits for the slow request, so calling it on this thread would block before the release
  // below. Checks made while this thread is joinable must not return early: destroying a joinable
  // std::thread terminates the process.
  std::thread stopper([&] { host.stop(); });
  // The idle connection is closed while the slow request is still running.
  EXPECT_TRUE(idle.closed_by_peer());
  // Has to come before get() and join(), since both wait for the slow handler to finish.
  probes.release_slow.set_value();
  auto res = in_flight.get();
  stopper.join();
  EXPECT_EQ(res.status, 200);
  // The request is answered in full, but its connection is not kept for another one.
  EXPECT_FALSE(res.keep_alive);
  boost::asio::io_context io;
  boost::asio::ip::tcp::socket late(io);
  boost::system::error_code ec;
  late.connect({boost::asio::ip::make_address("127.0.0.1"), host.port()}, ec);
  EXPECT_TRUE(ec);  // nothing listens any more
}

}  // namespace
}  // namespace vellumo::server
