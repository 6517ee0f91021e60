/*
 * Drives the catalog import, pairing, device check and company profile routes over HTTP, then
 * reads the host's database to confirm that the stored rows agree with the answers. Import tests
 * begin on a host without an account; most pairing tests begin after an account is saved, because
 * pairing answers 409 before that. A pairing reads the current code as the host device, then posts
 * it without a device id, and a success uses the code up. Test connections come from loopback, so
 * a LAN peer is imitated by handing a hand-built context straight to the guard.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <set>

#include "private_server/api/catalog.hpp"
#include "private_server/api/pairing.hpp"
#include "private_server/route_guard.hpp"
#include "route_test_support.hpp"

namespace vellumo::test {
namespace {

using nlohmann::json;

// Compared as whole strings with the answers, so rewording the message in the server breaks these
// tests.
constexpr const char* NOT_LOCAL = "The catalog import is accepted only on the machine that runs the Private host.";
constexpr const char* NOT_SET_UP = "The Private host has not been set up yet.";
// Treated here as opaque text: the tests check that it survives account changes and reaches the
// host device but no workstation.
constexpr const char* VERIFIER = "pbkdf2_sha256$1$salt$ON9CizCTCOSMNofn+QvaDpzyU1aMIex1Sg4HarSrZCM=";

// "revision created_at" of one row, read straight from the file.
std::string row_times(const HostFixture& host, const std::string& type, const std::string& id) {
  // A second, read-only connection shows what is committed in the file, independent of the host's
  // own database object.
  sqlite3* db = nullptr;
  sqlite3_open_v2((host.data_dir() / "vellumo-private.sqlite3").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* stmt = nullptr;
  // Joining both columns into one text lets a test compare revision and creation time at once; a
  // first save begins with "1 ", the next with "2 ".
  sqlite3_prepare_v2(db, "SELECT revision || ' ' || created_at FROM private_resources WHERE resource_type = ? AND id = ?",
                     -1, &stmt, nullptr);
  sqlite3_bind_text(stmt, 1, type.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(stmt, 2, id.c_str(), -1, SQLITE_TRANSIENT);
  // The text belongs to the statement, so it is copied into the string before the finalize below
  // releases it. A missing row gives an empty string.
  std::string out = sqlite3_step(stmt) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)) : "";
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return out;
}

// Separates two outcomes: an empty optional means no account is stored, while a failed read throws
// and so cannot pass for an absent account.
std::optional<json> host_account(const HostFixture& host) {
  auto account = db::read_host_account(*host.database());
  if (!account) throw std::runtime_error(account.error().message);
  return *account;
}

// A clock that moves one second per save, so creation times tell saves apart.
db::MillisClock stepping_clock() {
  // The counter is shared so that copies of the returned function continue one sequence, and
  // atomic so that calls from several threads get different times. The first call returns
  // 1'780'000'000'000, the second 1'780'000'001'000.
  auto now = std::make_shared<std::atomic<std::int64_t>>(1'780'000'000'000);
  return [now] { return now->fetch_add(1000); };
}

// The state of `host` as its router holds it; a context reads it, so it must outlive the context.
server::AppState state_of(const HostFixture& host) { return server::AppState{host.assets_dir(), host.database(), nullptr}; }

// The peer address is given as text instead of coming from a socket, which lets a test pose as a
// machine on the LAN.
api::RouteContext context_of(const server::AppState& state, const std::string& peer, std::vector<std::pair<std::string, std::string>> headers) {
  api::RouteContext context{state, {}, boost::asio::ip::make_address(peer)};
  for (auto& [name, value] : headers) context.headers.add(name, value);
  return context;
}

// The host begins without an account, so an empty account after a refused import proves that
// nothing was written. The stepping clock makes creation times comparable between imports.
class CatalogImport : public ::testing::Test {
 protected:
  HttpRequest import_request(const json& body) { return json_request("POST", "/api/private/catalog-import", body); }
  HostFixture host{{}, stepping_clock()};
};

TEST_F(CatalogImport, TheAccountAndTheCatalogAreStoredTogetherAndARepeatRaisesRevisions) {
  // Usable and unusable entries are mixed on purpose: a numeric id, a bare string and an entry
  // without an id are skipped without failing the import, while t2 is kept although it names no
  // bank.
  const json body = {{"registration", host_account_record()},
                     {"banks", json::array({{{"id", "b1"}, {"name", "ENBD"}}, {{"id", 5}, {"name", "skipped"}}, "x"})},
                     {"templates", json::array({{{"id", "t1"}, {"bankId", "b1"}}, {{"id", "t2"}}, {{"name", "no id"}}})}};
  auto res = host.request(import_request(body));
  ASSERT_EQ(res.status, 200) << res.body;
  EXPECT_EQ(res.json(), (json{{"registration", host_account_record()}}));
  EXPECT_EQ(host_account(host), host_account_record());

  auto banks = db::list_resources(*host.database(), "bank");
  ASSERT_TRUE(banks);
  EXPECT_EQ(*banks, (std::vector<json>{{{"id", "b1"}, {"name", "ENBD"}}}));
  // The third argument narrows the list to one bank, so t2 is absent here and appears in the
  // unfiltered list below.
  auto under_b1 = db::list_resources(*host.database(), "template", "b1");
  ASSERT_TRUE(under_b1);
  EXPECT_EQ(*under_b1, (std::vector<json>{{{"bankId", "b1"}, {"id", "t1"}}}));
  auto templates = db::list_resources(*host.database(), "template");
  ASSERT_TRUE(templates);
  EXPECT_EQ(templates->size(), 2u);

  // The repeat must turn "1 T" into "2 T" with the same T. Since the clock moves on with each
  // reading, a row deleted and inserted again would show a different T.
  const std::string first = row_times(host, "template", "t1");
  ASSERT_EQ(first.substr(0, 2), "1 ");
  ASSERT_EQ(host.request(import_request(body)).status, 200);
  EXPECT_EQ(row_times(host, "template", "t1"), "2 " + first.substr(2));
  EXPECT_EQ(row_times(host, "bank", "b1").substr(0, 2), "2 ");
}

TEST_F(CatalogImport, ABodyWithoutRegistrationIsItselfTheAccount) {
  json body = host_account_record();
  body["banks"] = json::array({{{"id", "b1"}}});
  ASSERT_EQ(host.request(import_request(body)).status, 200);
  // The account is stored exactly as sent, so the banks list stays inside it as well as being
  // saved as separate bank rows.
  EXPECT_EQ(host_account(host), body);
  EXPECT_EQ(db::list_resources(*host.database(), "bank")->size(), 1u);
}

TEST_F(CatalogImport, TheGuardAdmitsTheImportedDeviceFromTheVeryNextRequest) {
  ASSERT_EQ(host.request(import_request({{"registration", host_account_record()}})).status, 200);
  ASSERT_EQ(host.request(get_request("/api/app/validate")).status, 200);

  // The second import replaces the host's device id while the server keeps running. A guard that
  // held on to the earlier account would still admit the old id and refuse the new one.
  json moved = host_account_record();
  moved["deviceId"] = "win-host-0002";
  ASSERT_EQ(host.request(import_request({{"registration", moved}})).status, 200);
  auto now_host = host.request(get_request("/api/app/validate", "win-host-0002"));
  ASSERT_EQ(now_host.status, 200) << now_host.body;
  EXPECT_EQ(now_host.json()["registration"]["deviceId"], "win-host-0002");
  EXPECT_EQ(host.request(get_request("/api/app/validate")).status, 403) << "the old device id is no longer the host's";
}

TEST_F(CatalogImport, AnAccountWithoutADeviceIdStoresNothing) {
  // Empty, blank, null and numeric ids count as missing alike. The body also carries a valid bank,
  // so the empty bank list at the end shows that the refusal covers the catalog too.
  for (json device : {json(""), json("   "), json(nullptr), json(12)}) {
    json account = host_account_record();
    account["deviceId"] = device;
    auto res = host.request(import_request({{"registration", account}, {"banks", json::array({{{"id", "b1"}}})}}));
    EXPECT_EQ(res.status, 400) << device;
    EXPECT_EQ(res.json(), (json{{"error", "deviceId is required."}}));
  }
  EXPECT_EQ(host_account(host), std::nullopt);
  EXPECT_TRUE(db::list_resources(*host.database(), "bank")->empty());
}

TEST_F(CatalogImport, OnlyTheHostsOwnMachineMayImport) {
  const json body = {{"registration", host_account_record()}};
  // These requests all arrive over loopback, so the refusal rests on the headers alone: a foreign
  // or "null" Origin, or a Host that does not name this machine, even a LAN address or a bare
  // computer name.
  std::vector<HttpRequest> refused = {
      import_request(body).header("Origin", "http://evil.example"),
      import_request(body).header("Origin", "null"),
      import_request(body).header("Host", "evil.example:3584"),
      import_request(body).header("Host", "192.168.1.20:3584"),
      import_request(body).header("Host", "officepc:3584"),
  };
  for (const auto& req : refused) {
    auto res = host.request(req);
    EXPECT_EQ(res.status, 403) << res.body;
  }
  auto lan_host = host.request(import_request(body).header("Host", "192.168.1.20:3584"));
  EXPECT_EQ(lan_host.json(), (json{{"error", NOT_LOCAL}}));
  EXPECT_EQ(host_account(host), std::nullopt);

  // A socket peer on the LAN is refused whatever the request says of itself.
  const server::AppState state = state_of(host);
  auto lan = server::admit(server::Access::host_machine, context_of(state, "192.168.1.7", {{"Host", "127.0.0.1:3584"}}));
  ASSERT_FALSE(lan.has_value());
  EXPECT_EQ(api::http_status(lan.error().category), 403);
  EXPECT_EQ(api::error_body(lan.error()), (json{{"error", NOT_LOCAL}}));
  EXPECT_EQ(host_account(host), std::nullopt);

  // Accepted Host values include another 127.x address, bracketed IPv6 loopback, upper case and a
  // missing port. The forwarding headers name a LAN address and must have no influence on the
  // result.
  for (std::string host_header : {"127.0.0.1:3584", "localhost:3584", "LOCALHOST", "127.8.9.1", "[::1]:3584"}) {
    auto res = host.request(import_request(body)
                                .header("Host", host_header)
                                .header("Origin", "velum://localhost")
                                .header("X-Forwarded-For", "10.1.1.1")
                                .header("REMOTE_ADDR", "10.1.1.1"));
    EXPECT_EQ(res.status, 200) << host_header << res.body;
  }
}

// Saves an account before each test. The verifier is there to show that workstations never receive
// it, and the logo URL has a fixed port so that a rewritten host and port are visible in the
// answers.
class Pairing : public ::testing::Test {
 protected:
  void SetUp() override {
    json account = host_account_record();
    account["safetyPasswordVerifier"] = VERIFIER;
    account["companyLogoUrl"] = "http://127.0.0.1:3584/assets/11111111-2222-4333-8444-555555555555.png";
    set_up_host(host, account);
  }

  // Asks as the host device. Reading does not use the code up or change it, so tests may call this
  // freely between attempts.
  std::string code() {
    auto res = host.request(get_request("/api/private/pairing-code"));
    EXPECT_EQ(res.status, 200) << res.body;
    return res.json()["code"];
  }

  // Sends no device id, as a workstation has none the host knows yet. Calls through here share one
  // peer address, so their wrong codes add up within a test.
  HttpResponse pair(json body) { return host.request(json_request("POST", "/api/private/pair", body, std::nullopt)); }

  // Reads the code anew on each call, because an earlier successful pairing has already used up
  // the previous one.
  json pair_ok(const std::string& device_id) {
    auto res = pair({{"deviceId", device_id}, {"deviceName", "DESK-2"}, {"pairingCode", code()}});
    EXPECT_EQ(res.status, 200) << res.body;
    return res.json()["registration"];
  }

  HostFixture host;
};

TEST_F(Pairing, TheRightCodePairsOnceAndTheNextPairingNeedsANewCode) {
  const std::string first = code();
  EXPECT_EQ(first.size(), 6u);
  EXPECT_EQ(first.find_first_not_of("0123456789"), std::string::npos);
  EXPECT_EQ(code(), first);  // shown again until used

  auto res = pair({{"deviceId", "ws-1"}, {"pairingCode", first}});
  ASSERT_EQ(res.status, 200) << res.body;
  json registration = res.json()["registration"];
  // Built from the plain account record, which lacks the verifier added in SetUp, so the equality
  // below also shows that the verifier is not sent to the workstation.
  json expected = host_account_record();
  expected["deviceId"] = "ws-1";
  // The stored URL says port 3584, but the answer must carry the host and port the request was
  // sent to, or the workstation could not load the logo.
  expected["companyLogoUrl"] = "http://127.0.0.1:" + std::to_string(host.port()) + "/assets/11111111-2222-4333-8444-555555555555.png";
  expected["status"] = "active";
  // The time comes from the real clock, so it is copied from the answer; what remains tested is
  // that lastSeenAt equals it.
  expected["registeredAt"] = registration["registeredAt"];
  expected["lastSeenAt"] = registration["registeredAt"];
  EXPECT_EQ(registration, expected);
  // Needed because of that copy: if registeredAt were absent, both sides would hold null and the
  // equality above would still pass.
  ASSERT_TRUE(registration["registeredAt"].is_string());

  // Two checks: the outer one that the read succeeded, the inner one that a row exists.
  auto stored = db::get_resource(*host.database(), "workstation", "ws-1");
  ASSERT_TRUE(stored && *stored);
  EXPECT_FALSE((**stored).contains("safetyPasswordVerifier"));
  // The request gave no deviceName, so the record keeps the one from the host's account.
  EXPECT_EQ((**stored)["deviceName"], "HOST-PC");

  EXPECT_NE(code(), first);
  auto reused = pair({{"deviceId", "ws-2"}, {"pairingCode", first}});
  EXPECT_EQ(reused.status, 403);
}

TEST_F(Pairing, AWrongOrMissingCodeStoresNothingAndFiveWrongCodesReplaceIt) {
  const std::string current = code();
  // The current code is random and could itself be "000000", so the wrong one is chosen to differ
  // from it.
  const std::string wrong = current == "000000" ? "000001" : "000000";
  // A missing code and a number are refused but not counted. The right digits with a trailing
  // blank are a wrong text, since the code is not trimmed, and the empty text counts as well.
  for (json attempt : {json(nullptr), json(123456), json(current + " "), json("")}) {
    json body = {{"deviceId", "ws-1"}};
    if (!attempt.is_null()) body["pairingCode"] = attempt;
    auto res = pair(body);
    EXPECT_EQ(res.status, 403) << attempt;
    EXPECT_EQ(res.body, R"({"code":"pairing_code_invalid","error":"The pairing code is incorrect."})");
  }
  EXPECT_FALSE(*db::get_resource(*host.database(), "workstation", "ws-1"));
  // Two wrong texts were counted above; three more make five.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(pair({{"deviceId", "ws-1"}, {"pairingCode", wrong}}).status, 403);
  // Four counted so far, two texts from the first loop and two here, so the code still stands; the
  // next wrong one is the fifth and replaces it.
  EXPECT_EQ(code(), current);
  EXPECT_EQ(pair({{"deviceId", "ws-1"}, {"pairingCode", wrong}}).status, 403);
  EXPECT_NE(code(), current);
  // The fifth wrong code also closed pairing for this address, even with the
  // new code, while the host's own screen goes on showing it.
  const std::string replaced = code();
  // The used-up code and the valid new one get the same 429, so a locked address cannot learn from
  // the answer which code is right.
  for (const std::string& attempt : {current, replaced}) {
    auto res = pair({{"deviceId", "ws-1"}, {"pairingCode", attempt}});
    // The exact seconds are the keeper's test; here the clock is the real one.
    EXPECT_EQ(res.status, 429);
    const std::string error = res.json()["error"];
    EXPECT_EQ(error.rfind("Too many wrong pairing codes. Try again in ", 0), 0u) << error;
    EXPECT_TRUE(error.ends_with(" seconds.")) << error;
  }
  // Attempts made while locked are not counted, so they do not replace the code again.
  EXPECT_EQ(code(), replaced);
  EXPECT_FALSE(*db::get_resource(*host.database(), "workstation", "ws-1"));
}

// A guesser on one address, locked out after its wrong codes, keeps trying
// as fast as it can; a workstation on another address pairs meanwhile.
TEST_F(Pairing, AGuesserOnOneAddressDoesNotClosePairingForAWorkstationOnAnother) {
  // Binding the connections to different 127.x addresses gives the host two distinct peers on one
  // machine.
  const auto guesser = boost::asio::ip::make_address("127.0.0.2");
  const auto office = boost::asio::ip::make_address("127.0.0.3");
  HttpConnection attack(host.port(), guesser);
  std::set<unsigned> statuses;
  // The seven-character text can never match a code. The first five tries answer 403 and later
  // ones 429, which is why both statuses must appear in the set.
  for (int i = 0; i < 40; ++i) {
    statuses.insert(attack.send(json_request("POST", "/api/private/pair",
                                             {{"deviceId", "intruder"}, {"pairingCode", "000000x"}}, std::nullopt))
                        .status);
  }
  EXPECT_EQ(statuses, (std::set<unsigned>{403, 429}));
  HttpConnection desk(host.port(), office);
  // The guesser's fifth wrong code replaced the earlier one, so the desk needs the code as it
  // reads now.
  auto res = desk.send(json_request("POST", "/api/private/pair", {{"deviceId", "ws-9"}, {"pairingCode", code()}}, std::nullopt));
  EXPECT_EQ(res.status, 200) << res.body;
  // Even the right, fresh code is refused here: the desk's success lifts nothing for the guesser's
  // address.
  EXPECT_EQ(attack.send(json_request("POST", "/api/private/pair", {{"deviceId", "intruder"}, {"pairingCode", code()}},
                                     std::nullopt))
                .status,
            429);
  EXPECT_FALSE(*db::get_resource(*host.database(), "workstation", "intruder"));
}

TEST_F(Pairing, TheCodeIsShownOnlyToTheHostsOwnDeviceOverLoopback) {
  pair_ok("ws-1");
  // A paired workstation is refused just like a stranger or a request without a device id.
  for (std::optional<std::string> device : {std::optional<std::string>("ws-1"), std::optional<std::string>("stranger"),
                                            std::optional<std::string>()}) {
    auto res = host.request(get_request("/api/private/pairing-code", device));
    EXPECT_EQ(res.status, 403) << device.value_or("(none)");
    // In a refusal the "code" key holds the error code, while in a success the same key holds the
    // pairing code, so the value has to be checked and not just the key.
    EXPECT_EQ(res.json()["code"], "registration_invalid");
    EXPECT_FALSE(res.json().contains("pairingCode"));
  }
  const server::AppState state = state_of(host);
  // The correct host device id does not help from a LAN peer; this access level needs both the id
  // and a loopback connection.
  auto lan = server::admit(server::Access::host_device, context_of(state, "192.168.1.7", {{"X-Device-Id", HOST_DEVICE}}));
  ASSERT_FALSE(lan.has_value());
  EXPECT_EQ(api::http_status(lan.error().category), 403);
}

TEST_F(Pairing, PairingChecksDeviceIdFirstAndRepairingRaisesTheRevision) {
  // The first body has a wrong code as well as no device id, yet answers 400 and not 403, which
  // fixes the order of the checks. An array counts as having no device id.
  for (json body : {json{{"pairingCode", "1"}}, json{{"deviceId", "  "}}, json::array()}) {
    auto res = pair(body);
    EXPECT_EQ(res.status, 400) << body;
    EXPECT_EQ(res.json(), (json{{"error", "deviceId is required."}}));
  }
  json first = pair_ok("ws-1");
  // An explicit null deviceName is stored as null, unlike an absent one, which takes the host's
  // name. Pairing the same id again updates its row, hence revision 2.
  auto res = pair({{"deviceId", "ws-1"}, {"deviceName", nullptr}, {"platform", "linux"}, {"pairingCode", code()}});
  ASSERT_EQ(res.status, 200);
  EXPECT_EQ(res.json()["registration"]["deviceName"], nullptr);
  EXPECT_EQ(res.json()["registration"]["platform"], "linux");
  EXPECT_EQ(row_times(host, "workstation", "ws-1").substr(0, 2), "2 ");
  // Compared as text, and equality is allowed because both pairings may fall within one tick of
  // the clock.
  EXPECT_GE(res.json()["registration"]["registeredAt"].get<std::string>(), first["registeredAt"].get<std::string>());
}

// Creates its own host instead of using the Pairing fixture, whose SetUp would store an account.
TEST(PairingBeforeSetUp, PairingAndTheProfileAnswer409) {
  HostFixture host;
  auto res = host.request(json_request("POST", "/api/private/pair", {{"deviceId", "ws-1"}, {"pairingCode", "123456"}}, std::nullopt));
  EXPECT_EQ(res.status, 409);
  EXPECT_EQ(res.json(), (json{{"error", NOT_SET_UP}}));
  // Before set-up no device passes the guard, so the profile answers 403; a
  // workstation left from an earlier set-up reaches the 409.
  ASSERT_TRUE(db::save_resource(*host.database(), "workstation", "ws-1", std::nullopt, json{{"deviceId", "ws-1"}}));
  auto profile = host.request(json_request("PUT", "/api/app/account", {{"companyAddress", "x"}}, "ws-1"));
  EXPECT_EQ(profile.status, 409);
  EXPECT_EQ(profile.json(), (json{{"error", NOT_SET_UP}}));
  // The refused profile change must not create an account as a side effect.
  EXPECT_EQ(host_account(host), std::nullopt);
}

TEST_F(Pairing, ValidateAnswersEachDeviceItsRecordWithTheHostsCurrentProfile) {
  // Pairing comes before the account changes, so the new name and password flag in the
  // workstation's answer can come only from the current account, not from a copy made at pairing.
  pair_ok("ws-1");
  json account = *host_account(host);
  account["safetyPasswordRequired"] = true;
  account["companyName"] = "Acme Renamed LLC";
  ASSERT_TRUE(db::write_host_account(*host.database(), account));

  auto own = host.request(get_request("/api/app/validate"));
  ASSERT_EQ(own.status, 200);
  EXPECT_EQ(own.json()["valid"], true);
  EXPECT_EQ(own.json()["registration"]["safetyPasswordVerifier"], VERIFIER);
  EXPECT_EQ(own.json()["registration"]["deviceId"], HOST_DEVICE);

  // The Host header stands for the address the workstation used, and the logo URL in the answer
  // must follow it.
  auto ws = host.request(get_request("/api/app/validate", "ws-1").header("Host", "192.168.1.20:3584"));
  ASSERT_EQ(ws.status, 200);
  json registration = ws.json()["registration"];
  EXPECT_EQ(registration["deviceId"], "ws-1");
  EXPECT_EQ(registration["safetyPasswordRequired"], true);
  EXPECT_EQ(registration["companyName"], "Acme Renamed LLC");
  EXPECT_FALSE(registration.contains("safetyPasswordVerifier"));
  EXPECT_EQ(registration["companyLogoUrl"], "http://192.168.1.20:3584/assets/11111111-2222-4333-8444-555555555555.png");

  struct Case {
    std::optional<std::string> device;
    std::string status;  // stored status of ws-1 for this case
    std::string error;   // empty: admitted
  };
  // A missing and an unknown device get the same message. The status is matched exactly: "revoked"
  // shuts ws-1 out, while "Revoked" does not.
  for (const Case& c : std::vector<Case>{{std::nullopt, "active", "This workstation is not paired with the Private host."},
                                         {"unknown", "active", "This workstation is not paired with the Private host."},
                                         {"ws-1", "revoked", "This workstation has been removed from the Private host."},
                                         {"ws-1", "Revoked", ""}}) {
    // Reads the row back for each case so that status is the one key changed, and the previous
    // case's status does not carry over.
    auto stored = *db::get_resource(*host.database(), "workstation", "ws-1");
    (*stored)["status"] = c.status;
    ASSERT_TRUE(db::save_resource(*host.database(), "workstation", "ws-1", std::nullopt, *stored));
    auto res = host.request(get_request("/api/app/validate", c.device));
    if (c.error.empty()) {
      EXPECT_EQ(res.status, 200) << c.status;
      continue;
    }
    EXPECT_EQ(res.status, 403) << c.device.value_or("(none)") << " " << c.status;
    EXPECT_EQ(res.json(), (json{{"code", "registration_invalid"}, {"error", c.error}}));
  }
}

TEST_F(Pairing, TheProfilePatchChangesOnlyTheHostsCompanyKeys) {
  struct Case {
    json body;
    json address;  // expected after the patch
    json logo;
  };
  // The cases run in order against one host, so each expected value builds on the one before. A
  // true removeCompanyLogo wins over a URL in the same body, but the text "true" does not count.
  // The logo key is ignored, an empty address is stored, and a numeric address leaves the old
  // value alone.
  const std::vector<Case> cases = {
      {{{"companyAddress", "2 New Rd"}, {"removeCompanyLogo", true}, {"companyLogoUrl", "http://x/assets/a.png"}}, "2 New Rd", ""},
      {{{"companyLogoUrl", nullptr}}, "2 New Rd", ""},
      {{{"companyLogoUrl", "http://127.0.0.1:3584/assets/b.png"}, {"removeCompanyLogo", "true"}}, "2 New Rd",
       "http://127.0.0.1:3584/assets/b.png"},
      {{{"companyAddress", ""}, {"companyLogoKey", "b.png"}}, "", "http://127.0.0.1:3584/assets/b.png"},
      {{{"companyAddress", 5}}, "", "http://127.0.0.1:3584/assets/b.png"},
  };
  for (const auto& c : cases) {
    auto res = host.request(json_request("PUT", "/api/app/account", c.body));
    ASSERT_EQ(res.status, 200) << c.body << res.body;
    json stored = *host_account(host);
    EXPECT_EQ(stored["companyAddress"], c.address) << c.body;
    EXPECT_EQ(stored["companyLogoUrl"], c.logo) << c.body;
    EXPECT_EQ(stored["safetyPasswordVerifier"], VERIFIER);
    EXPECT_EQ(res.json()["registration"]["companyAddress"], c.address);
  }
  auto not_object = host.request(json_request("PUT", "/api/app/account", json::array()));
  EXPECT_EQ(not_object.status, 400);
  EXPECT_EQ(not_object.json(), (json{{"error", "A JSON object is required."}}));
  // The same array that answers 400 for the host answers 403 for a stranger, so the guard runs
  // before the body is examined.
  EXPECT_EQ(host.request(json_request("PUT", "/api/app/account", json::array(), "stranger")).status, 403);

  pair_ok("ws-1");
  // A paired workstation may edit the shared company profile. The answer is the workstation's own
  // record, while the change is saved in the host's account.
  auto res = host.request(json_request("PUT", "/api/app/account", {{"companyAddress", "From WS"}}, "ws-1")
                              .header("Host", "192.168.1.20:3584"));
  ASSERT_EQ(res.status, 200) << res.body;
  EXPECT_EQ(res.json()["registration"]["deviceId"], "ws-1");
  EXPECT_EQ(res.json()["registration"]["companyAddress"], "From WS");
  EXPECT_EQ(res.json()["registration"]["companyLogoUrl"], "http://192.168.1.20:3584/assets/b.png");
  json stored = *host_account(host);
  // The host's identity must survive an edit made by a workstation; if its deviceId were
  // overwritten with ws-1, the host would fail its own guard in the final request.
  EXPECT_EQ(stored["deviceId"], HOST_DEVICE);
  EXPECT_EQ(stored["deviceName"], "HOST-PC");
  EXPECT_EQ(stored["companyAddress"], "From WS");
  EXPECT_EQ(host.request(get_request("/api/app/validate")).status, 200);
}

}  // namespace
}  // namespace vellumo::test
