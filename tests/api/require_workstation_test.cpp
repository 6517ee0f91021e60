/*
 * Tests the guard that decides which device may use the host, calling it directly with built
 * headers and a loopback flag instead of going over HTTP. Each fixture test opens a new database,
 * stores a host account or workstation records as needed, then asks with a device id. The answer
 * is either the record handed on to the route or a refusal, whose status and exact JSON body are
 * compared. The last test covers the address check that tells loopback peers from others.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <random>
#include <vector>

#include "private_server/api/rules/require_workstation.hpp"
#include "private_server/database/resource_store.hpp"

namespace vellumo::api {
namespace {

namespace ip = boost::asio::ip;

// Stored with the host account so that tests can see where the field ends up: the host's own
// device gets it back, a workstation must not.
constexpr const char* VERIFIER = "pbkdf2_sha256$1$salt$ON9CizCTCOSMNofn+QvaDpzyU1aMIex1Sg4HarSrZCM=";

class Guard : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    // Two random draws name the directory, so test processes running at once don't share a
    // database.
    dir_ = std::filesystem::temp_directory_path() / ("vellumo-guard-" + std::to_string(rd()) + std::to_string(rd()));
    auto opened = db::open_private_database(dir_);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with an unset
    // handle.
    ASSERT_TRUE(opened) << opened.error();
    database_ = *opened;
  }
  void TearDown() override {
    // The handle is let go before its directory is deleted. With the error_code overload, a failed
    // removal doesn't throw out of TearDown.
    database_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // A failed ASSERT here leaves only this helper; the calling test carries on.
  void host_account(const Json& account) {
    auto written = db::write_host_account(*database_, account);
    ASSERT_TRUE(written) << written.error();
  }
  void workstation(const std::string& id, const Json& record) {
    auto saved = db::save_resource(*database_, "workstation", id, std::nullopt, record);
    ASSERT_TRUE(saved) << saved.error();
  }
  // nullopt leaves the X-Device-Id header out altogether, which is a different case from sending
  // an id that reads as empty.
  GuardResult ask(std::optional<std::string> device_id, bool loopback = true) {
    Headers headers;
    headers.add("Host", "127.0.0.1:3584");
    if (device_id) headers.add("X-Device-Id", *device_id);
    return require_workstation(*database_, headers, loopback);
  }

  std::filesystem::path dir_;
  db::DatabaseHandle database_;
};

// The body is compared as dumped text, so key order matters: "code" comes before "error". The
// ASSERT returns before error() is read from a result that holds a record.
void expect_refused(const GuardResult& result, std::uint16_t status, const char* body, const char* label) {
  ASSERT_FALSE(result.has_value()) << label;
  EXPECT_EQ(http_status(result.error().category), status) << label;
  EXPECT_EQ(error_body(result.error()).dump(), body) << label;
}

constexpr const char* NOT_PAIRED =
    R"({"code":"registration_invalid","error":"This workstation is not paired with the Private host."})";
constexpr const char* REMOVED =
    R"({"code":"registration_invalid","error":"This workstation has been removed from the Private host."})";

TEST_F(Guard, theHostsOwnDeviceOverLoopbackGetsTheHostRecordUnchanged) {
  const Json account = {{"deviceId", "host-device"}, {"safetyPasswordRequired", true},
                        {"safetyPasswordVerifier", VERIFIER}, {"companyName", "Acme"}};
  host_account(account);
  auto result = ask("host-device");
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ((*result), account);
}

TEST_F(Guard, workstationsAreAdmittedOrRefusedByTheirStoredRecord) {
  host_account({{"deviceId", "host-device"}, {"safetyPasswordRequired", true}, {"safetyPasswordVerifier", VERIFIER}});
  workstation("ws-active", {{"deviceId", "ws-active"}, {"status", "active"}, {"safetyPasswordRequired", false}});
  workstation("ws-revoked", {{"deviceId", "ws-revoked"}, {"status", "revoked"}});
  // Status is matched by exact case: "Revoked" doesn't refuse, and neither does a record with no
  // status, like the next one.
  workstation("ws-capital", {{"deviceId", "ws-capital"}, {"status", "Revoked"}});
  workstation("ws-tabbed\tid", {{"deviceId", "ws-tabbed\tid"}});

  auto active = ask("ws-active");
  ASSERT_TRUE(active.has_value());
  // The host's current flag replaces the one stored at pairing; the verifier never travels.
  EXPECT_EQ((*active).dump(),
            R"({"deviceId":"ws-active","safetyPasswordRequired":true,"status":"active"})");

  auto capital = ask("ws-capital");
  ASSERT_TRUE(capital.has_value());
  EXPECT_EQ((*capital).at("status"), "Revoked");
  EXPECT_TRUE(ask("ws-tabbed\tid").has_value());

  expect_refused(ask("ws-revoked"), 403, REMOVED, "revoked");
  expect_refused(ask("unknown"), 403, NOT_PAIRED, "unknown");
  expect_refused(ask(std::nullopt), 403, NOT_PAIRED, "absent header");
  expect_refused(ask("ws-active "), 403, NOT_PAIRED, "not trimmed");
  expect_refused(ask("WS-ACTIVE"), 403, NOT_PAIRED, "case matters");
  expect_refused(ask("host-device\xC3\xA9"), 403, NOT_PAIRED, "byte above 126 reads as empty");
}

TEST_F(Guard, aByteOutsideVisibleAsciiMakesTheIdEmpty) {
  // A record under the empty id makes the rule visible; without it these ids would just be refused
  // as not paired. The record under the raw 0x7F id would be returned instead if that byte were
  // let through.
  workstation("", {{"deviceId", ""}, {"status", "active"}});
  workstation("ws\x7F", {{"deviceId", "ws\x7F"}});
  for (const char* id : {"ws\x7F", "ws\xC3\xA9", "ws\r", "ws\n"}) {
    auto result = ask(id);
    ASSERT_TRUE(result.has_value()) << id;
    EXPECT_EQ((*result).at("deviceId"), "") << id;  // the record stored under ""
  }
}

TEST_F(Guard, theHostsIdFromANonLoopbackPeerIsLookedUpAsAWorkstation) {
  host_account({{"deviceId", "host-device"}, {"safetyPasswordVerifier", VERIFIER}});
  // The id matches the host account, but off loopback that account isn't consulted for admission,
  // and no workstation has this id yet.
  expect_refused(ask("host-device", /*loopback=*/false), 403, NOT_PAIRED, "host id from the LAN");

  workstation("host-device", {{"deviceId", "host-device"}, {"safetyPasswordRequired", true},
                              {"safetyPasswordVerifier", "stored by mistake"}});
  auto result = ask("host-device", /*loopback=*/false);
  ASSERT_TRUE(result.has_value());
  // The host's record lacks the flag, so the handed-on record lacks it too.
  EXPECT_EQ((*result).dump(), R"({"deviceId":"host-device"})");
}

TEST_F(Guard, withoutAHostAccountOnlyPairedWorkstationsPass) {
  workstation("ws-1", {{"deviceId", "ws-1"}, {"safetyPasswordRequired", true}});
  auto result = ask("ws-1");
  ASSERT_TRUE(result.has_value());
  // The stored flag is dropped as well: with no host account there is no current value to replace
  // it.
  EXPECT_EQ((*result).dump(), R"({"deviceId":"ws-1"})");
  expect_refused(ask(std::nullopt), 403, NOT_PAIRED, "absent header, no host account");
}

TEST_F(Guard, eachWriteOfTheAccountIsSeenByTheVeryNextRequest) {
  host_account({{"deviceId", "first"}, {"companyName", "Acme"}});
  workstation("ws-1", {{"deviceId", "ws-1"}, {"status", "active"}});
  ASSERT_TRUE(ask("first").has_value());  // the guard now holds the account in memory

  struct Case {
    const char* what;
    std::function<Status(const Json&)> write;
    bool stored;
  };
  // The last case pairs a good row with one whose name holds 0xFF, which isn't valid UTF-8. That
  // import must fail as a whole, leaving the earlier account in force.
  const std::vector<Case> cases = {
      {"write_host_account", [&](const Json& a) { return db::write_host_account(*database_, a); }, true},
      {"store_catalog_import",
       [&](const Json& a) {
         return db::store_catalog_import(*database_, a, {{"bank", "b1", Json{{"id", "b1"}}, std::nullopt}});
       },
       true},
      {"a catalog import that fails on a row",
       [&](const Json& a) {
         return db::store_catalog_import(*database_, a, {{"bank", "b1", Json{{"id", "b1"}}, std::nullopt},
                                                         {"bank", "b2", Json{{"name", "\xFF"}}, std::nullopt}});
       },
       false},
  };
  // The device id that should pass as the host; it moves on only when a write is stored.
  std::string current = "first";
  bool required = false;
  for (const Case& c : cases) {
    const std::string next = std::string("after ") + c.what;
    // Flipping the flag each round gives true, false, true, so an answer from an outdated account
    // in memory would show.
    required = !required;
    const Json account = {{"deviceId", next}, {"safetyPasswordRequired", required}};
    EXPECT_EQ(static_cast<bool>(c.write(account)), c.stored) << c.what;
    if (c.stored) current = next;

    auto host = ask(current);
    ASSERT_TRUE(host.has_value()) << c.what;
    EXPECT_EQ((*host).at("deviceId"), current) << c.what;
    if (c.stored) {
      EXPECT_EQ(*host, account) << c.what;
      expect_refused(ask("first"), 403, NOT_PAIRED, c.what);
    } else {
      // After the failed write the new id must be unknown, both in the database and in the account
      // held in memory.
      expect_refused(ask(next), 403, NOT_PAIRED, c.what);
    }
    auto ws = ask("ws-1");
    ASSERT_TRUE(ws.has_value()) << c.what;
    // In the failing third round required is true but was never stored, so the workstation must
    // still see false from round two.
    EXPECT_EQ((*ws).at("safetyPasswordRequired"), c.stored ? required : !required) << c.what;
  }
}

TEST_F(Guard, aStorageFailureAnswers500WithItsText) {
  {
    // A second connection drops the table behind the fixture's handle and is closed before the
    // guard is asked.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((dir_ / db::PRIVATE_DATABASE_FILE).c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, "DROP TABLE host_account", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
  }
  // No earlier request in this test has loaded the account, so the guard has to read the missing
  // table.
  auto result = ask("anyone");
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(http_status(result.error().category), 500);
  const std::string text = error_body(result.error()).at("error").get<std::string>();
  // Only the table's name is looked for, so the rest of the message may vary.
  EXPECT_NE(text.find("host_account"), std::string::npos) << text;
  EXPECT_FALSE(error_body(result.error()).contains("code"));
}

TEST(LoopbackPeer, onlyLoopbackAddressesCount) {
  struct Case {
    const char* address;
    bool loopback;
  };
  const Case cases[] = {{"127.0.0.1", true},          {"127.255.0.9", true},  {"::1", true},
                        {"::ffff:127.0.0.1", true},   {"192.168.1.20", false}, {"0.0.0.0", false},
                        {"::ffff:192.168.1.20", false}, {"fe80::1", false},   {"::", false}};
  for (const auto& c : cases) EXPECT_EQ(is_loopback_peer(ip::make_address(c.address)), c.loopback) << c.address;
}

}  // namespace
}  // namespace vellumo::api
