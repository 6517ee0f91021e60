// The bank routes against a real host on loopback: what a create stamps,
// what an update may change, asset URLs named for the asking host, counts
// computed from the stored templates, and the delete cascade with its
// safety password.

#include <string>

#include <gtest/gtest.h>

#include "catalog_route_support.hpp"

namespace vellumo::test {
namespace {

// Sends requests to the bank routes of a running host and compares the answers with records read
// straight from its database. A test builds its own CatalogHost and seeds it with put, which goes
// past the routes and so can store catalog banks that a POST would turn into user banks. Requests
// go out through call, and ok unwraps a 200 answer. Reading back with stored then tells a change
// in the database from one made in the answer alone.
const char* const BANKS = "/api/app/banks";
const char* const KEY = "0b4c4bd6-5d1e-4a4e-9f3a-2f8f6c1d7e21.png";

// The non-zero templateCount and sortOrder work as markers: a create stamps 0 for both and the
// list computes its own count, so a 4 or a 2 in an answer means that a stored value came through.
Json catalog_bank(const std::string& id) {
  return {{"id", id}, {"name", "Catalog " + id}, {"source", "catalog"}, {"isUserBank", false},
          {"templateCount", 4}, {"customTemplateCount", 0}, {"sortOrder", 2}};
}

// Returns a copy of the first bank with this id. A miss is recorded with ADD_FAILURE, as the
// ASSERT macros do not compile in a function that returns a value, and the caller goes on with a
// null Json. The elements must hold an "id": reading a missing key of a const Json is undefined.
Json find_bank(const Json& banks, const std::string& id) {
  for (const Json& bank : banks) {
    if (bank["id"] == id) return bank;
  }
  ADD_FAILURE() << "no bank " << id << " in " << banks;
  return {};
}

// The body contradicts the stamped fields one by one, for example templateCount 7 against 0, so a
// value copied from the body shows up. The name and the explicit null logoUrl are the caller's and
// must survive.
TEST(BankRoutes, aCreateStampsAUserBankWhateverTheBodyClaims) {
  CatalogHost host;
  Json bank = host.ok(host.call("POST", BANKS, R"({"isUserBank":false,"name":"X","source":"catalog","templateCount":7,"active":false,"customTemplateCount":2,"logoUrl":null})"))["bank"];
  EXPECT_TRUE(is_uuid_v4(bank["id"])) << bank;
  EXPECT_EQ(bank["active"], true);
  EXPECT_EQ(bank["isUserBank"], true);
  EXPECT_EQ(bank["source"], "user");
  EXPECT_EQ(bank["templateCount"], 0);
  EXPECT_EQ(bank["customTemplateCount"], 0);
  EXPECT_EQ(bank["sortOrder"], 0);
  EXPECT_EQ(bank["name"], "X");
  EXPECT_TRUE(bank["logoUrl"].is_null());
  EXPECT_EQ(bank["createdAt"], bank["updatedAt"]);
  // An empty optional is unequal to a plain value, so this also fails when nothing was stored.
  EXPECT_EQ(host.stored("bank", bank["id"]), bank);
}

// The default of 0 applies when the key is absent; a null counts as given and is kept. A missing
// name is not filled in either.
TEST(BankRoutes, aCreateKeepsAnySortOrderTheBodyGives) {
  CatalogHost host;
  EXPECT_EQ(host.ok(host.call("POST", BANKS, R"({"name":"X","sortOrder":5})"))["bank"]["sortOrder"], 5);
  Json bank = host.ok(host.call("POST", BANKS, R"({"sortOrder":null})"))["bank"];
  // contains has to come first: on a non-const Json, operator[] inserts a null for a missing key,
  // and is_null would then hold for a bank without the field.
  EXPECT_TRUE(bank.contains("sortOrder") && bank["sortOrder"].is_null());
  EXPECT_FALSE(bank.contains("name"));
}

// The old record is replaced, not merged: its sortOrder 2 and templateCount 4 must both come back
// as 0.
TEST(BankRoutes, aCreateWithTheIdOfACatalogBankReplacesItWithAUserBank) {
  CatalogHost host;
  host.put("bank", "cat-1", catalog_bank("cat-1"));
  Json bank = host.ok(host.call("POST", BANKS, R"({"id":"cat-1","name":"Mine"})"))["bank"];
  EXPECT_EQ(bank["id"], "cat-1");
  EXPECT_EQ(*host.stored("bank", "cat-1"), bank);
  EXPECT_EQ(bank["source"], "user");
  EXPECT_EQ(bank["sortOrder"], 0);
  EXPECT_EQ(bank["templateCount"], 0);
}

// POST objects to the type of the body, while PUT and DELETE report the missing id even for an
// array. An id that is blank or not a text counts as missing.
TEST(BankRoutes, bodiesThatAreNotObjectsAreRefusedWithEachRoutesMessage) {
  CatalogHost host;
  struct Case {
    const char* method;
    std::string body;
    std::string error;
  } cases[] = {
      {"POST", "[1]", "A JSON object is required."},
      {"POST", "\"bank\"", "A JSON object is required."},
      {"PUT", "[1]", "id is required."},
      {"PUT", R"({"id":"  "})", "id is required."},
      {"PUT", R"({"id":4})", "id is required."},
      {"DELETE", "{}", "bankId is required."},
      {"DELETE", "[]", "bankId is required."},
      {"DELETE", R"({"bankId":" "})", "bankId is required."},
  };
  for (const auto& c : cases) {
    auto res = host.call(c.method, BANKS, c.body);
    EXPECT_EQ(res.status, 400u) << c.method << " " << c.body;
    EXPECT_EQ(res.json(), error_body(c.error)) << c.method << " " << c.body;
  }
  // Two of the refused requests were creates, so a count of zero shows that neither left a bank
  // behind.
  EXPECT_EQ(host.count("bank"), 0u);
}

TEST(BankRoutes, anUpdateOfAnUnknownOrCatalogBankIsRefusedAndChangesNothing) {
  CatalogHost host;
  host.put("bank", "cat-1", catalog_bank("cat-1"));
  // A bank without a source is refused like a catalog bank, so editing depends on the source being
  // there.
  host.put("bank", "no-source", {{"id", "no-source"}, {"name", "N"}});
  // Taken before the requests, so that the last check covers the whole record, its timestamps
  // included.
  const Json before = *host.stored("bank", "cat-1");

  auto missing = host.call("PUT", BANKS, R"({"id":"nope","name":"N"})");
  EXPECT_EQ(missing.status, 404u);
  EXPECT_EQ(missing.json(), error_body("Bank not found."));
  // An update does not create the bank it fails to find.
  EXPECT_FALSE(host.stored("bank", "nope"));

  for (const char* id : {"cat-1", "no-source"}) {
    auto res = host.call("PUT", BANKS, Json{{"id", id}, {"name", "Renamed"}});
    EXPECT_EQ(res.status, 403u) << id;
    EXPECT_EQ(res.json(), error_body("Catalog banks cannot be edited.")) << id;
  }
  EXPECT_EQ(host.stored("bank", "cat-1"), before);
}

// Fields outside the permitted ones are dropped without an error: the last case sends four of
// them, still gets a 200 and expects no difference. A description may be an object, not just a
// text.
TEST(BankRoutes, anUpdateTakesOnlyTheNameDescriptionAndLogoFields) {
  CatalogHost host;
  Json bank = host.ok(host.call("POST", BANKS, R"({"name":"Old","logoUrl":"http://h/assets/a.png","logoKey":"a.png"})"))["bank"];
  const std::string id = bank["id"];

  struct Case {
    Json changes;
    Json expected;  // the keys that must differ from the bank before the update
  } cases[] = {
      {{{"name", "New"}}, {{"name", "New"}}},
      {{{"logoKey", nullptr}}, {{"logoKey", nullptr}}},
      {{{"logoUrl", nullptr}, {"description", {{"a", 1}}}}, {{"logoUrl", nullptr}, {"description", {{"a", 1}}}}},
      {{{"source", "catalog"}, {"templateCount", 3}, {"createdAt", "x"}, {"isUserBank", false}}, Json::object()},
  };
  // The cases share one bank and build on each other: the second starts with the name "New" left
  // by the first. That is why before is read again on each pass.
  for (const auto& c : cases) {
    const Json before = *host.stored("bank", id);
    Json request = c.changes;
    request["id"] = id;
    Json updated = host.ok(host.call("PUT", BANKS, request))["bank"];
    Json expected = before;
    for (const auto& [key, value] : c.expected.items()) expected[key] = value;
    // The time of the save cannot be predicted, so it is taken from the answer; the other fields
    // must match exactly.
    expected["updatedAt"] = updated["updatedAt"];
    EXPECT_EQ(updated, expected) << request;
    EXPECT_EQ(host.stored("bank", id), updated);
  }
}

// b1 was stored under another machine's address and must be renamed to the host the caller asked
// for. b2, with a/b.png after /assets/, and the null of b3 must come back as stored.
TEST(BankRoutes, theListNamesLogoUrlsForTheHostTheCallerUsed) {
  CatalogHost host;
  const std::string stored_url = std::string("http://10.9.9.9:3584/assets/") + KEY;
  host.put("bank", "b1", {{"id", "b1"}, {"source", "user"}, {"logoUrl", stored_url}});
  host.put("bank", "b2", {{"id", "b2"}, {"source", "user"}, {"logoUrl", "http://cdn/assets/a/b.png"}});
  host.put("bank", "b3", {{"id", "b3"}, {"source", "user"}, {"logoUrl", nullptr}});

  struct Case {
    std::string host_header;
    std::string expected_host;
  } cases[] = {
      {"192.168.1.20:3584", "192.168.1.20:3584"},
      {"[::1]:3584", "[::1]:3584"},
      {"my_host:3584", "127.0.0.1:3584"},
      {"office-pc", "office-pc"},
  };
  for (const auto& c : cases) {
    Json banks = host.ok(host.call("GET", BANKS, std::string(), c.host_header))["banks"];
    EXPECT_EQ(find_bank(banks, "b1")["logoUrl"], "http://" + c.expected_host + "/assets/" + KEY) << c.host_header;
    EXPECT_EQ(find_bank(banks, "b2")["logoUrl"], "http://cdn/assets/a/b.png");
    EXPECT_TRUE(find_bank(banks, "b3")["logoUrl"].is_null());
  }
  // The renaming happens in the answer; the record keeps the address it was saved with.
  EXPECT_EQ((*host.stored("bank", "b1"))["logoUrl"], stored_url);
}

// For cat-1 the list must say 3 templates, of which t3 is the user's, in place of the stored 4 and
// 0. The put calls give the bank id twice, in bankId and as the parent; keep the two the same when
// adding templates.
TEST(BankRoutes, theListCountsEachBanksStoredTemplatesWithoutChangingTheBanks) {
  CatalogHost host;
  host.put("bank", "cat-1", catalog_bank("cat-1"));
  host.put("template", "t1", {{"id", "t1"}, {"bankId", "cat-1"}, {"source", "catalog"}}, "cat-1");
  host.put("template", "t2", {{"id", "t2"}, {"bankId", "cat-1"}, {"source", "catalog"}}, "cat-1");
  host.put("template", "t3", {{"id", "t3"}, {"bankId", "cat-1"}, {"source", "user"}}, "cat-1");
  // Another bank's templates, and a template whose source is not the text "user".
  host.put("template", "t4", {{"id", "t4"}, {"bankId", "cat-2"}, {"source", "USER"}}, "cat-2");
  // The trailing space makes this a different bank id, so t5 must not raise the counts of cat-1 to
  // 4 and 2.
  host.put("template", "t5", {{"id", "t5"}, {"bankId", "cat-1 "}, {"source", "user"}}, "cat-1 ");
  const Json stored_before = *host.stored("bank", "cat-1");
  Json created = host.ok(host.call("POST", BANKS, R"({"name":"Mine"})"))["bank"];

  Json banks = host.ok(host.call("GET", BANKS))["banks"];
  // Two banks, although templates were stored under "cat-2" and "cat-1 ": a template does not
  // bring a bank into the list.
  ASSERT_EQ(banks.size(), 2u);
  EXPECT_EQ(find_bank(banks, "cat-1")["templateCount"], 3);
  EXPECT_EQ(find_bank(banks, "cat-1")["customTemplateCount"], 1);
  EXPECT_EQ(find_bank(banks, created["id"])["templateCount"], 0);
  EXPECT_EQ(find_bank(banks, created["id"])["customTemplateCount"], 0);
  // The computed counts are not written back, so the record still says 4.
  EXPECT_EQ(host.stored("bank", "cat-1"), stored_before);

  // A template saved through the route counts as the user's at once.
  host.ok(host.call("POST", "/api/app/cheque-templates", Json{{"bankId", created["id"]}, {"name", "T"}}));
  banks = host.ok(host.call("GET", BANKS))["banks"];
  EXPECT_EQ(find_bank(banks, created["id"])["templateCount"], 1);
  EXPECT_EQ(find_bank(banks, created["id"])["customTemplateCount"], 1);
}

// The seeded banks are catalog banks: they cannot be edited, but they can be deleted. The account
// has no verifier here, so no password is asked for.
TEST(BankRoutes, aDeleteRemovesTheBankItsTemplatesAndTheirOverridesOnly) {
  CatalogHost host;
  host.put("bank", "b1", catalog_bank("b1"));
  host.put("bank", "b2", catalog_bank("b2"));
  host.put("template", "t1", {{"id", "t1"}, {"bankId", "b1"}}, "b1");
  host.put("template", "t2", {{"id", "t2"}, {"bankId", "b1"}}, "b1");
  host.put("template", "t3", {{"id", "t3"}, {"bankId", "b2"}}, "b2");
  host.put("template-override", "t1", {{"templateId", "t1"}});
  host.put("template-override", "t3", {{"templateId", "t3"}});
  // The chequebook names both the deleted bank and a deleted template, yet it stays; the cascade
  // ends at templates and their overrides.
  host.put("chequebook", "c1", {{"id", "c1"}, {"bankId", "b1"}, {"templateId", "t1"}});

  EXPECT_EQ(host.ok(host.call("DELETE", BANKS, R"({"bankId":"b1"})")), Json({{"success", true}}));
  EXPECT_FALSE(host.stored("bank", "b1"));
  EXPECT_FALSE(host.stored("template", "t1"));
  EXPECT_FALSE(host.stored("template", "t2"));
  EXPECT_FALSE(host.stored("template-override", "t1"));
  EXPECT_TRUE(host.stored("bank", "b2"));
  EXPECT_TRUE(host.stored("template", "t3"));
  EXPECT_TRUE(host.stored("template-override", "t3"));
  EXPECT_TRUE(host.stored("chequebook", "c1"));

  // A delete can be repeated: an id already gone and one that was not there before both answer
  // success.
  EXPECT_EQ(host.ok(host.call("DELETE", BANKS, R"({"bankId":"b1"})")), Json({{"success", true}}));
  EXPECT_EQ(host.ok(host.call("DELETE", BANKS, R"({"bankId":"never"})")), Json({{"success", true}}));
}

// The template t1 is what makes the password necessary; a bank without templates skips the check.
TEST(BankRoutes, withAVerifierABankHoldingTemplatesNeedsTheSafetyPassword) {
  CatalogHost host(Json{{"deviceId", HOST_DEVICE}, {"safetyPasswordVerifier", make_verifier("open sesame")}});
  host.put("bank", "b1", catalog_bank("b1"));
  host.put("template", "t1", {{"id", "t1"}, {"bankId", "b1"}}, "b1");
  host.put("template-override", "t1", {{"templateId", "t1"}});

  // A missing, a wrong and a non-text password get the same answer. The password is not trimmed,
  // so "open sesame " with its trailing space fails.
  for (const char* body : {R"({"bankId":"b1"})", R"({"bankId":"b1","safetyPassword":"wrong"})",
                           R"({"bankId":"b1","safetyPassword":"open sesame "})", R"({"bankId":"b1","safetyPassword":7})"}) {
    auto res = host.call("DELETE", BANKS, std::string(body));
    EXPECT_EQ(res.status, 403u) << body;
    EXPECT_EQ(res.json(), Json({{"code", "safety_password_invalid"}, {"error", "The safety password is incorrect."}}));
  }
  // The refusal has to come before the first removal, or part of the cascade would already be
  // done.
  EXPECT_TRUE(host.stored("bank", "b1"));
  EXPECT_TRUE(host.stored("template", "t1"));
  EXPECT_TRUE(host.stored("template-override", "t1"));

  // The id is checked before the password.
  EXPECT_EQ(host.call("DELETE", BANKS, R"({"safetyPassword":"wrong"})").json(), error_body("bankId is required."));

  EXPECT_EQ(host.ok(host.call("DELETE", BANKS, R"({"bankId":"b1","safetyPassword":"open sesame"})")),
            Json({{"success", true}}));
  EXPECT_FALSE(host.stored("bank", "b1"));
  EXPECT_FALSE(host.stored("template", "t1"));
  EXPECT_FALSE(host.stored("template-override", "t1"));
}

// The wrong password is ignored because b1 holds nothing. The template of b2 does not count
// against it, so the check looks at the bank being deleted and not at the whole store.
TEST(BankRoutes, aBankWithoutTemplatesDeletesWithoutThePassword) {
  CatalogHost host(Json{{"deviceId", HOST_DEVICE}, {"safetyPasswordVerifier", make_verifier("open sesame")}});
  host.put("bank", "b1", catalog_bank("b1"));
  host.put("bank", "b2", catalog_bank("b2"));
  host.put("template", "t2", {{"id", "t2"}, {"bankId", "b2"}}, "b2");
  EXPECT_EQ(host.ok(host.call("DELETE", BANKS, R"({"bankId":"b1","safetyPassword":"wrong"})")), Json({{"success", true}}));
  EXPECT_FALSE(host.stored("bank", "b1"));
  EXPECT_TRUE(host.stored("bank", "b2"));
}

TEST(BankRoutes, withoutAVerifierABankWithTemplatesDeletesWithAnyPassword) {
  for (const Json& account : {Json{{"deviceId", HOST_DEVICE}}, Json{{"deviceId", HOST_DEVICE}, {"safetyPasswordVerifier", ""}}}) {
    // A new host for each account, since the delete uses up the seeded bank and template.
    CatalogHost host(account);
    host.put("bank", "b1", catalog_bank("b1"));
    host.put("template", "t1", {{"id", "t1"}, {"bankId", "b1"}}, "b1");
    EXPECT_EQ(host.ok(host.call("DELETE", BANKS, R"({"bankId":"b1","safetyPassword":"x"})")), Json({{"success", true}}));
    EXPECT_FALSE(host.stored("template", "t1"));
  }
}

// The guard runs before the body is looked at: "[]" from the paired device would get a 400 from
// PUT and DELETE for the missing id and from POST for the wrong type, but here it gets a 403.
TEST(BankRoutes, everyBankRouteRefusesAnUnpairedDeviceFirst) {
  CatalogHost host;
  for (const char* method : {"GET", "POST", "PUT", "DELETE"}) {
    auto res = host.call(method, BANKS, std::string(method) == "GET" ? std::string() : std::string("[]"), std::nullopt,
                         std::string("stranger"));
    EXPECT_EQ(res.status, 403u) << method;
    EXPECT_EQ(res.json()["code"], "registration_invalid") << method;
  }
}

}  // namespace
}  // namespace vellumo::test
