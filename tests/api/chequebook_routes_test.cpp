// The chequebook routes against a real host on loopback: the id taken from
// chequebookId, the two required ids in order, ranges stored as sent,
// deletes, and asset URLs inside listed chequebooks.

#include <string>

#include <gtest/gtest.h>

#include "catalog_route_support.hpp"

namespace vellumo::test {
namespace {

const char* const CHEQUEBOOKS = "/api/app/chequebooks";
const char* const KEY = "5a6b7c8d-9e0f-4a1b-8c2d-3e4f5a6b7c8d.webp";

// Holds both required ids, so a save of it is accepted unless an extra replaces one of them; an
// extra under a new key is added.
Json book(Json extra = Json::object()) {
  Json body{{"bankId", "b1"}, {"templateId", "t1"}, {"accountNumber", "0012"}};
  for (const auto& [key, value] : extra.items()) body[key] = value;
  return body;
}

// A text under chequebookId decides alone: a blank one asks for a new UUID even when id is set,
// and " c2 " keeps its spaces. A missing value, or one that is no text such as 7, lets id take
// over.
TEST(ChequebookRoutes, aSaveNamesTheRecordByChequebookIdWhenItIsAText) {
  CatalogHost host;
  struct Case {
    Json extra;
    std::string stored_id;  // empty: a new UUID
  } cases[] = {
      {{{"chequebookId", "c1"}, {"id", "other"}}, "c1"},
      {{{"chequebookId", " c2 "}}, " c2 "},
      {{{"chequebookId", ""}, {"id", "ignored"}}, ""},
      {{{"chequebookId", "   "}}, ""},
      {{{"chequebookId", 7}, {"id", "c3"}}, "c3"},
      {{{"id", "c4"}}, "c4"},
      {Json::object(), ""},
  };
  for (const auto& c : cases) {
    for (const char* method : {"POST", "PUT"}) {
      Json saved = host.ok(host.call(method, CHEQUEBOOKS, book(c.extra)))["chequebook"];
      if (c.stored_id.empty()) {
        EXPECT_TRUE(is_uuid_v4(saved["id"])) << c.extra;
      } else {
        EXPECT_EQ(saved["id"], c.stored_id) << c.extra;
      }
      // The sent value stays in the record untouched, so 7 or a blank text can stand beside an id
      // that differs from it.
      if (c.extra.contains("chequebookId")) {
        EXPECT_EQ(saved["chequebookId"], c.extra["chequebookId"]);
      }
      // This holds for the PUT over an existing record too: these bodies bring no createdAt, and
      // the earlier one is not carried over.
      EXPECT_EQ(saved["createdAt"], saved["updatedAt"]);
      EXPECT_FALSE(saved.contains("source"));
      EXPECT_EQ(host.stored("chequebook", saved["id"]), saved);
    }
  }
  // Both were sent as id beside a text chequebookId, so a record under either name would mean that
  // id was used although chequebookId had decided.
  EXPECT_FALSE(host.stored("chequebook", "other"));
  EXPECT_FALSE(host.stored("chequebook", "ignored"));
}

// With both ids missing the answer names bankId, so the first check ends the request. null, a
// number and a blank text count as missing; the array is refused for its shape although the object
// in it is complete.
TEST(ChequebookRoutes, aSaveNeedsBankIdThenTemplateId) {
  CatalogHost host;
  struct Case {
    std::string body;
    std::string error;
  } cases[] = {
      {R"({})", "bankId is required."},
      {R"({"templateId":"t1"})", "bankId is required."},
      {R"({"bankId":5,"templateId":"t1"})", "bankId is required."},
      {R"({"bankId":null,"templateId":"t1"})", "bankId is required."},
      {R"({"bankId":"  ","templateId":"t1"})", "bankId is required."},
      {R"({"bankId":"b1"})", "templateId is required."},
      {R"({"bankId":"b1","templateId":""})", "templateId is required."},
      {R"([{"bankId":"b1","templateId":"t1"}])", "A JSON object is required."},
  };
  for (const auto& c : cases) {
    auto res = host.call("POST", CHEQUEBOOKS, c.body);
    EXPECT_EQ(res.status, 400u) << c.body;
    EXPECT_EQ(res.json(), error_body(c.error)) << c.body;
  }
  EXPECT_EQ(host.count("chequebook"), 0u);
}

TEST(ChequebookRoutes, aSaveStoresRangesAndOtherKeysUncheckedAndReplacesWhole) {
  CatalogHost host;
  Json first = host.ok(host.call("POST", CHEQUEBOOKS, book({{"startingChequeNumber", 500}, {"endingChequeNumber", 100},
                                                              {"chequeLeafCount", -3}, {"note", "x"}})))["chequebook"];
  EXPECT_EQ(first["startingChequeNumber"], 500);
  EXPECT_EQ(first["endingChequeNumber"], 100);
  EXPECT_EQ(first["chequeLeafCount"], -3);

  // The PUT names the record but leaves out the range and the note. They must vanish, because a
  // save replaces the record and does not merge into it.
  Json edited = host.ok(host.call("PUT", CHEQUEBOOKS, book({{"chequebookId", first["id"]}})))["chequebook"];
  EXPECT_FALSE(edited.contains("startingChequeNumber"));
  EXPECT_FALSE(edited.contains("note"));
  EXPECT_EQ(host.stored("chequebook", first["id"]), edited);
}

TEST(ChequebookRoutes, theListIsNewestSaveFirstWithAssetUrlsForTheAskingHost) {
  // Saves a millisecond apart: with the system clock two saves can share
  // one millisecond, and their order would then be the rowid's.
  CatalogHost host(Json{{"deviceId", HOST_DEVICE}}, one_millisecond_per_save());
  const std::string url = std::string("https://cloud.example/assets/") + KEY;
  Json a = host.ok(host.call("POST", CHEQUEBOOKS, book({{"bank", {{"id", "b1"}, {"logoUrl", url}}},
                                                          {"template", {{"id", "t1"}, {"imageUrl", url}}}})))["chequebook"];
  Json b = host.ok(host.call("POST", CHEQUEBOOKS, book()))["chequebook"];
  // This later save is what puts a ahead of b. The bank and template go along again, since leaving
  // them out would drop them from the record.
  host.ok(host.call("PUT", CHEQUEBOOKS, book({{"chequebookId", a["id"]}, {"bank", {{"logoUrl", url}}},
                                              {"template", {{"imageUrl", url}}}})));

  Json list = host.ok(host.call("GET", CHEQUEBOOKS, std::string(), "192.168.1.20:3584"))["chequebooks"];
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["id"], a["id"]);
  EXPECT_EQ(list[0]["bank"]["logoUrl"], std::string("http://192.168.1.20:3584/assets/") + KEY);
  EXPECT_EQ(list[0]["template"]["imageUrl"], std::string("http://192.168.1.20:3584/assets/") + KEY);
  EXPECT_EQ(list[1], b);
  EXPECT_FALSE(list[1].contains("bank"));
  // Only the answer is rewritten. The store keeps the URL as it was sent, so another asker can be
  // given its own host.
  EXPECT_EQ((*host.stored("chequebook", a["id"]))["bank"]["logoUrl"], url);
}

TEST(ChequebookRoutes, aDeleteRemovesOneChequebookAndSucceedsForUnknownIds) {
  CatalogHost host;
  Json a = host.ok(host.call("POST", CHEQUEBOOKS, book()))["chequebook"];
  // The last argument files the cheque under the chequebook, so a delete that cascaded would take
  // it along.
  host.put("general-cheque", "g1", {{"id", "g1"}, {"chequebookId", a["id"]}}, a["id"].get<std::string>());
  EXPECT_EQ(host.ok(host.call("DELETE", CHEQUEBOOKS, Json{{"chequebookId", a["id"]}})), Json({{"success", true}}));
  EXPECT_FALSE(host.stored("chequebook", a["id"]));
  EXPECT_TRUE(host.stored("general-cheque", "g1"));
  EXPECT_EQ(host.ok(host.call("DELETE", CHEQUEBOOKS, R"({"chequebookId":"never"})")), Json({{"success", true}}));

  // Even a body that is no object gets the message about the missing id here, unlike a save, which
  // asks for a JSON object.
  for (const char* body : {R"({"chequebookId":7})", R"({"chequebookId":" "})", R"({})", R"([])"}) {
    auto res = host.call("DELETE", CHEQUEBOOKS, std::string(body));
    EXPECT_EQ(res.status, 400u) << body;
    EXPECT_EQ(res.json(), error_body("chequebookId is required.")) << body;
  }
}

TEST(ChequebookRoutes, everyChequebookRouteRefusesAnUnpairedDeviceFirst) {
  CatalogHost host;
  for (const char* method : {"GET", "POST", "PUT", "DELETE"}) {
    // The body [] would earn a 400 from each writing method for a paired device, so the 403 shows
    // that the device is checked before the body is judged.
    auto res = host.call(method, CHEQUEBOOKS, std::string(method) == "GET" ? std::string() : std::string("[]"),
                         std::nullopt, std::string("stranger"));
    EXPECT_EQ(res.status, 403u) << method;
    EXPECT_EQ(res.json()["code"], "registration_invalid") << method;
  }
}

}  // namespace
}  // namespace vellumo::test
