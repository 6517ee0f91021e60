// The payee routes against a real host on loopback: create validation, the
// duplicate test of creates and renames (trim + full Unicode lower case,
// inner blanks kept),
// whole-record updates, deletes, and two renames racing to one name.

#include <latch>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "catalog_route_support.hpp"
#include "private_server/api/payees.hpp"

namespace vellumo::test {
namespace {

const char* const PAYEES = "/api/app/payees";

Json created(const CatalogHost& host, const Json& body) { return host.ok(host.call("POST", PAYEES, body))["payee"]; }

TEST(PayeeRoutes, anEmptyDirectoryListsNoPayees) {
  CatalogHost host;
  EXPECT_EQ(host.ok(host.call("GET", PAYEES)), Json({{"payees", Json::array()}}));
}

TEST(PayeeRoutes, aCreateRefusesBodiesWithoutAUsableName) {
  CatalogHost host;
  struct Case {
    std::string body;
    std::string error;
  } cases[] = {
      {R"({"name":"   "})", "name is required."},
      {R"({"name":""})", "name is required."},
      {R"({"name":5})", "name is required."},
      {R"({"phone":"1"})", "name is required."},
      {R"({"name":"\u00a0\u3000"})", "name is required."},
      {R"(["name"])", "A JSON object is required."},
      {R"("Acme")", "A JSON object is required."},
  };
  for (const auto& c : cases) {
    auto res = host.call("POST", PAYEES, c.body);
    EXPECT_EQ(res.status, 400u) << c.body;
    EXPECT_EQ(res.json(), error_body(c.error)) << c.body;
  }
  EXPECT_EQ(host.count("payee"), 0u);
}

// The body limit of the routes is 10 MiB; a stored record may hold 1 MiB of JSON.
TEST(PayeeRoutes, aRecordOverTheStoredLimitAnswers413AndStoresNothing) {
  CatalogHost host;
  auto res = host.call("POST", PAYEES, Json{{"name", "Acme"}, {"notes", std::string(2 * 1024 * 1024, 'x')}});
  EXPECT_EQ(res.status, 413u);
  EXPECT_EQ(res.json(), error_body("The record is too large to store: its JSON may be at most 1 MiB."));
  EXPECT_EQ(host.count("payee"), 0u);
}

TEST(PayeeRoutes, aCreateFromAnUnpairedDeviceIsRefusedBeforeTheBodyIsLookedAt) {
  CatalogHost host;
  auto res = host.call("POST", PAYEES, R"([1])", std::nullopt, std::string("stranger"));
  EXPECT_EQ(res.status, 403u);
  EXPECT_EQ(res.json()["code"], "registration_invalid");
}

TEST(PayeeRoutes, aCreateStoresTheBodyAsSentWithANewIdAndOneTimestamp) {
  CatalogHost host;
  Json payee = created(host, {{"name", "  Acme  Trading "}, {"phone", nullptr}, {"payeeId", "x"}, {"extra", {1, 2}}});
  ASSERT_TRUE(is_uuid_v4(payee["id"])) << payee;
  EXPECT_EQ(payee["name"], "  Acme  Trading ");
  EXPECT_EQ(payee["createdAt"], payee["updatedAt"]);
  EXPECT_EQ(payee["payeeId"], "x");
  EXPECT_EQ(payee["extra"], Json({1, 2}));
  EXPECT_TRUE(payee.contains("phone") && payee["phone"].is_null());
  EXPECT_FALSE(payee.contains("source"));
  EXPECT_EQ(host.stored("payee", payee["id"]), payee);
}

// A create takes the rename's name test: letter case and blanks at the ends
// aside, whatever the locale the host runs under.
TEST(PayeeRoutes, aCreateIsRefusedWhenAnotherPayeeHasTheNameInOtherLetterCase) {
  CatalogHost host;
  Json first = created(host, {{"name", "Coastal Logistics FZE"}});
  for (const char* name : {"Coastal Logistics FZE", "coastal LOGISTICS fze", " COASTAL LOGISTICS FZE\t"}) {
    EXPECT_EQ(host.ok(host.call("POST", PAYEES, Json{{"name", name}})), Json({{"payee", nullptr}})) << name;
  }
  EXPECT_EQ(host.count("payee"), 1u);
  // Not the same name: inner blanks, an accent.
  created(host, {{"name", "Coastal  Logistics FZE"}});
  created(host, {{"name", "Cafe"}});
  created(host, {{"name", "Café"}});
  EXPECT_EQ(host.count("payee"), 4u);
  // A create that brings its own stored id replaces that payee, whose own
  // name is no clash.
  Json again = created(host, {{"id", first["id"]}, {"name", "COASTAL LOGISTICS FZE"}});
  EXPECT_EQ(again["id"], first["id"]);
  EXPECT_EQ(host.count("payee"), 4u);
}

TEST(PayeeRoutes, aRenameIsRefusedOnlyWhenAnotherPayeesTrimmedLowerCasedNameIsTheSame) {
  struct Case {
    const char* other_name;  // the one other payee's stored name
    const char* own_name;    // the edited payee's stored name
    const char* new_name;
    bool refused;
  } cases[] = {
      {"acme", "Beta", "  ACME  ", true},
      {"acme", "Beta", "acme", true},
      {"Other", "acme", "ACME", false},  // its own name in other letters
      {"a b", "Beta", "a  b", false},    // inner blanks are not collapsed
      {"a b", "Beta", "A B\t", true},
      {"οδος", "Beta", "ΟΔΟΣ", true},    // final capital sigma lowers to ς
      {"straße", "Beta", "STRASSE", false},
      {"acme", "Beta", "acme.", false},
  };
  for (const auto& c : cases) {
    CatalogHost host;
    host.put("payee", "p-other", {{"id", "p-other"}, {"name", c.other_name}});
    host.put("payee", "p-own", {{"id", "p-own"}, {"name", c.own_name}, {"phone", "1"}});
    const Json before = *host.stored("payee", "p-own");

    Json answer = host.ok(host.call("PUT", PAYEES, Json{{"payeeId", "p-own"}, {"name", c.new_name}}));
    if (c.refused) {
      EXPECT_EQ(answer, Json({{"payee", nullptr}})) << c.new_name;
      EXPECT_EQ(host.stored("payee", "p-own"), before) << c.new_name;
    } else {
      EXPECT_EQ(answer["payee"]["name"], c.new_name);
      EXPECT_EQ((*host.stored("payee", "p-own"))["name"], c.new_name);
    }
  }
}

TEST(PayeeRoutes, aStoredPayeeWithoutATextIdStillTakesPartInTheNameTest) {
  CatalogHost host;
  host.put("payee", "odd", {{"id", 7}, {"name", "Acme"}});
  host.put("payee", "nameless", {{"id", "nameless"}, {"name", 7}});
  EXPECT_EQ(host.ok(host.call("PUT", PAYEES, Json{{"payeeId", "p1"}, {"name", "acme"}})), Json({{"payee", nullptr}}));
  EXPECT_FALSE(host.stored("payee", "p1"));
}

TEST(PayeeRoutes, anUpdateReplacesThePayeeWithTheBodyUnderThePayeeId) {
  CatalogHost host;
  Json payee = created(host, {{"name", "Acme"}, {"phone", "050"}, {"address", "Main St"}});
  const std::string id = payee["id"];

  Json updated = host.ok(host.call("PUT", PAYEES, Json{{"payeeId", id}, {"id", "other-id"}, {"name", "Acme"}, {"address", nullptr}}))["payee"];
  EXPECT_EQ(updated["id"], id);
  EXPECT_FALSE(updated.contains("phone"));
  EXPECT_FALSE(updated.contains("payeeId"));
  EXPECT_TRUE(updated["address"].is_null());
  // The page sends no createdAt, so the update's time becomes it.
  EXPECT_EQ(updated["createdAt"], updated["updatedAt"]);
  EXPECT_EQ(host.stored("payee", id), updated);
  EXPECT_FALSE(host.stored("payee", "other-id"));

  Json kept = host.ok(host.call("PUT", PAYEES, Json{{"payeeId", id}, {"name", "Acme"}, {"createdAt", "2026-01-01T00:00:00+00:00"}}))["payee"];
  EXPECT_EQ(kept["createdAt"], "2026-01-01T00:00:00+00:00");
}

TEST(PayeeRoutes, anUpdateForAnUnknownPayeeIdCreatesThePayee) {
  CatalogHost host;
  Json answer = host.ok(host.call("PUT", PAYEES, Json{{"payeeId", " new "}, {"name", "Fresh"}}));
  EXPECT_EQ(answer["payee"]["id"], " new ");
  EXPECT_TRUE(host.stored("payee", " new "));
}

TEST(PayeeRoutes, anUpdateChecksPayeeIdBeforeName) {
  CatalogHost host;
  struct Case {
    std::string body;
    std::string error;
  } cases[] = {
      {R"({"name":"A"})", "payeeId is required."},
      {R"({"payeeId":"  ","name":"A"})", "payeeId is required."},
      {R"({"payeeId":3,"name":"A"})", "payeeId is required."},
      {R"([{"payeeId":"p1"}])", "payeeId is required."},
      {R"({})", "payeeId is required."},
      {R"({"payeeId":"p1"})", "name is required."},
      {R"({"payeeId":"p1","name":" "})", "name is required."},
  };
  for (const auto& c : cases) {
    auto res = host.call("PUT", PAYEES, c.body);
    EXPECT_EQ(res.status, 400u) << c.body;
    EXPECT_EQ(res.json(), error_body(c.error)) << c.body;
  }
  EXPECT_EQ(host.count("payee"), 0u);
}

TEST(PayeeRoutes, theMostRecentlyUpdatedPayeeListsFirst) {
  // Saves a millisecond apart: with the system clock two saves can share
  // one millisecond, and their order would then be the rowid's.
  CatalogHost host(Json{{"deviceId", HOST_DEVICE}}, one_millisecond_per_save());
  Json a = created(host, {{"name", "A"}});
  Json b = created(host, {{"name", "B"}});
  host.ok(host.call("PUT", PAYEES, Json{{"payeeId", a["id"]}, {"name", "A2"}}));
  Json list = host.ok(host.call("GET", PAYEES))["payees"];
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["name"], "A2");
  EXPECT_EQ(list[1], b);
}

TEST(PayeeRoutes, aDeleteRemovesOnePayeeAndSucceedsForUnknownIds) {
  CatalogHost host;
  Json a = created(host, {{"name", "A"}});
  created(host, {{"name", "B"}});
  EXPECT_EQ(host.ok(host.call("DELETE", PAYEES, Json{{"payeeId", a["id"]}})), Json({{"success", true}}));
  EXPECT_EQ(host.ok(host.call("DELETE", PAYEES, Json{{"payeeId", a["id"]}})), Json({{"success", true}}));
  EXPECT_EQ(host.count("payee"), 1u);

  for (const char* body : {R"({"payeeId":"   "})", R"({})", R"([])", R"({"payeeId":1})"}) {
    auto res = host.call("DELETE", PAYEES, std::string(body));
    EXPECT_EQ(res.status, 400u) << body;
    EXPECT_EQ(res.json(), error_body("payeeId is required.")) << body;
  }
}

// Two workstations rename two different payees to one name at the same
// moment. The duplicate test and the save share one hold of the lock, so
// exactly one rename wins every round.
TEST(PayeeRoutes, twoConcurrentRenamesToOneNameLetExactlyOneWin) {
  CatalogHost host;
  constexpr int ROUNDS = 25;
  for (int round = 0; round < ROUNDS; ++round) {
    const std::string a = "a-" + std::to_string(round);
    const std::string b = "b-" + std::to_string(round);
    host.put("payee", a, {{"id", a}, {"name", "first " + a}});
    host.put("payee", b, {{"id", b}, {"name", "second " + b}});
    const std::string shared = "Shared " + std::to_string(round);

    std::latch start(2);
    Json answers[2];
    std::vector<std::thread> threads;
    const std::string ids[2] = {a, b};
    for (int i = 0; i < 2; ++i) {
      threads.emplace_back([&, i] {
        Json body{{"payeeId", ids[i]}, {"name", i == 0 ? shared : "  " + shared + " "}};
        start.arrive_and_wait();
        answers[i] = host.call("PUT", PAYEES, body).json();
      });
    }
    for (auto& t : threads) t.join();

    const int wins = (answers[0]["payee"].is_null() ? 0 : 1) + (answers[1]["payee"].is_null() ? 0 : 1);
    ASSERT_EQ(wins, 1) << answers[0] << answers[1];
    int stored_with_name = 0;
    for (const auto& id : ids) {
      if (api::payee_name_key((*host.stored("payee", id))["name"].get<std::string>()) == api::payee_name_key(shared))
        ++stored_with_name;
    }
    EXPECT_EQ(stored_with_name, 1);
  }
}

}  // namespace
}  // namespace vellumo::test
