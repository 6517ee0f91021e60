// The cheque template and template override routes against a real host on
// loopback: the query read before the guard, exact parents, the id taken
// from templateId, the safety-password matrix, whole replacement, and the
// override that goes with its template and with its template's bank.

#include <string>

#include <gtest/gtest.h>

#include "catalog_route_support.hpp"

namespace vellumo::test {
namespace {

const char* const TEMPLATES = "/api/app/cheque-templates";
const char* const OVERRIDES = "/api/app/template-overrides";
const char* const WORKSTATION = "ws-1";
const char* const PASSWORD = "open sesame";
const char* const KEY = "9d1c2b3a-4e5f-4a6b-8c7d-0e1f2a3b4c5d.jpg";

// Compared with whole replies, so an extra or missing key fails as well as a wrong text.
const Json PASSWORD_REFUSED = {{"code", "safety_password_invalid"}, {"error", "The safety password is incorrect."}};

// The innermost braces form one object, so "fields" is an array holding a single field.
Json template_body(const std::string& bank_id, const std::string& name = "Form") {
  return {{"bankId", bank_id}, {"name", name}, {"fields", Json::array({{{"key", "payee"}, {"x", 0.1}}})}};
}

// The parameter is absent, misspelt or given twice. The caller sends no device id, which the guard
// would answer with 403, so a 400 shows that the query was judged first.
TEST(TemplateRoutes, aListWithoutOneBankIdIsRefusedInPlainTextBeforeTheGuard) {
  CatalogHost host;
  for (const char* target : {"/api/app/cheque-templates", "/api/app/cheque-templates?bank=b1",
                             "/api/app/cheque-templates?bankId=b1&bankId=b2"}) {
    auto res = host.call("GET", target, std::string(), std::nullopt, std::nullopt);
    EXPECT_EQ(res.status, 400u) << target;
    // rfind with position 0 tests for a prefix, so a charset after "text/plain" is allowed. A
    // missing header becomes "" and fails.
    EXPECT_EQ(res.header("content-type").value_or("").rfind("text/plain", 0), 0u) << target;
  }
  // An unpaired device with a readable query meets the guard.
  EXPECT_EQ(host.call("GET", "/api/app/cheque-templates?bankId=b1", std::string(), std::nullopt, std::nullopt).status,
            403u);
}

TEST(TemplateRoutes, aListFindsOnlyTheTemplatesOfExactlyThatBankNewestFirst) {
  CatalogHost host;
  host.ok(host.call("POST", TEMPLATES, Json{{"id", "t1"}, {"bankId", "b1"}}));
  // The leading space makes this another bank: ids are kept as sent and compared without trimming.
  host.ok(host.call("POST", TEMPLATES, Json{{"id", "t2"}, {"bankId", " b1"}}));
  host.ok(host.call("POST", TEMPLATES, Json{{"id", "t3"}, {"bankId", "b1"}}));

  auto ids = [&](const std::string& target) {
    std::vector<std::string> out;
    // The answer is kept in a named value because a range-for directly over a member of the
    // temporary would outlive it.
    const Json answer = host.ok(host.call("GET", target));
    for (const Json& t : answer["templates"]) out.push_back(t["id"]);
    return out;
  };
  // t3 was saved after t1 and comes first; the unknown parameter "other" is ignored.
  EXPECT_EQ(ids("/api/app/cheque-templates?bankId=b1&other=1"), (std::vector<std::string>{"t3", "t1"}));
  EXPECT_EQ(ids("/api/app/cheque-templates?bankId=%20b1"), (std::vector<std::string>{"t2"}));
  // A plus sign in a query reads as a space, so this asks for the same bank as %20b1.
  EXPECT_EQ(ids("/api/app/cheque-templates?bankId=+b1"), (std::vector<std::string>{"t2"}));
  // An empty bankId is still one bankId, so the answer is an empty list and not the 400 of a
  // missing one.
  EXPECT_TRUE(ids("/api/app/cheque-templates?bankId=").empty());
  EXPECT_TRUE(ids("/api/app/cheque-templates?bankId=B1").empty());
}

TEST(TemplateRoutes, aListNamesImageUrlsForTheHostTheCallerUsed) {
  CatalogHost host;
  // Written straight into the store, past the save route, so the record holds an address of
  // another host when it is listed.
  host.put("template", "t1",
           {{"id", "t1"}, {"imageUrl", std::string("http://old:3584/assets/") + KEY},
            {"originalImageUrl", std::string("http://old:3584/assets/") + KEY + "?v=1"}},
           "b1");
  // The fourth argument is the host name the caller used. The list must name that address and not
  // the stored one.
  Json listed = host.ok(host.call("GET", "/api/app/cheque-templates?bankId=b1", std::string(), "192.168.1.20:3584"))["templates"][0];
  EXPECT_EQ(listed["imageUrl"], std::string("http://192.168.1.20:3584/assets/") + KEY);
  // Text after the file name keeps this URL from counting as a stored asset, so it comes back
  // unchanged, old host included.
  EXPECT_EQ(listed["originalImageUrl"], std::string("http://old:3584/assets/") + KEY + "?v=1");
}

TEST(TemplateRoutes, aSaveTakesItsIdFromTemplateIdOnlyWhenTheBodyHasNoId) {
  CatalogHost host;
  // A usable id wins over templateId, as in the second row, where t2 is stored. A number or blank
  // text in templateId cannot serve as an id, so a new one is made.
  struct Case {
    Json body;
    std::string stored_id;  // empty: a new UUID
  } cases[] = {
      {{{"templateId", "t1"}, {"bankId", "b1"}}, "t1"},
      {{{"templateId", "t1"}, {"id", "t2"}, {"bankId", "b1"}}, "t2"},
      {{{"templateId", 5}, {"bankId", "b1"}}, ""},
      {{{"templateId", "  "}, {"bankId", "b1"}}, ""},
      {{{"bankId", "b1"}}, ""},
  };
  for (const auto& c : cases) {
    // Both methods must save alike. For a named id the PUT also meets the record the POST has just
    // stored.
    for (const char* method : {"POST", "PUT"}) {
      Json saved = host.ok(host.call(method, TEMPLATES, c.body))["template"];
      if (c.stored_id.empty()) {
        EXPECT_TRUE(is_uuid_v4(saved["id"])) << c.body;
      } else {
        EXPECT_EQ(saved["id"], c.stored_id) << c.body;
      }
      if (c.body.contains("templateId")) {
        // templateId stays in the record as sent even when it did not supply the id: the second
        // row keeps "t1" in a template whose id is t2.
        EXPECT_EQ(saved["templateId"], c.body["templateId"]);
      }
      EXPECT_EQ(saved["source"], "user");
      // The reply must equal the stored record in full, and a record missing from the store fails
      // here too.
      EXPECT_EQ(host.stored("template", saved["id"]), saved);
    }
  }
}

TEST(TemplateRoutes, aSaveWithoutAUsableBankIdStoresNothing) {
  CatalogHost host;
  // The key is absent, empty, only white space, a number or null. None names a bank, and all get
  // the same message.
  for (const Json& body : {Json{{"name", "T"}}, Json{{"bankId", ""}}, Json{{"bankId", " \t"}}, Json{{"bankId", 3}},
                           Json{{"bankId", nullptr}}}) {
    auto res = host.call("POST", TEMPLATES, body);
    EXPECT_EQ(res.status, 400u) << body;
    EXPECT_EQ(res.json(), error_body("bankId is required.")) << body;
  }
  // Counted after all five refusals, so a record stored by any one of them would show.
  EXPECT_EQ(host.count("template"), 0u);
  // The body is passed as raw text to send an array, whose shape is refused before bankId is
  // looked for.
  auto array = host.call("PUT", TEMPLATES, std::string("[]"));
  EXPECT_EQ(array.json(), error_body("A JSON object is required."));
}

TEST(TemplateRoutes, aSaveReplacesTheStoredTemplateWholeAndCreatesUnknownIds) {
  CatalogHost host;
  Json first = template_body("b1");
  first["id"] = "t1";
  first["only"] = "first";
  host.ok(host.call("POST", TEMPLATES, first));
  // Leaves out id, name, fields and "only", changes the bank and claims another source. The stored
  // record must lose what was left out and still say "user", so a client cannot set the source.
  Json second = host.ok(host.call("PUT", TEMPLATES, Json{{"templateId", "t1"}, {"bankId", "b2"}, {"source", "catalog"}}))["template"];
  Json stored = *host.stored("template", "t1");
  EXPECT_EQ(stored, second);
  EXPECT_FALSE(stored.contains("only"));
  EXPECT_FALSE(stored.contains("fields"));
  EXPECT_EQ(stored["source"], "user");
  // The template must move between the banks' lists: a b1 entry left behind would list it under
  // both.
  EXPECT_EQ(host.count("template", "b1"), 0u);
  EXPECT_EQ(host.count("template", "b2"), 1u);

  // A PUT with an id the store has never seen creates the record, so a client need not ask first
  // whether it exists.
  host.ok(host.call("PUT", TEMPLATES, Json{{"templateId", "fresh"}, {"bankId", "b1"}}));
  EXPECT_TRUE(host.stored("template", "fresh"));
}

// The safety-password matrix, for saves and deletes alike. A paired
// workstation asks, so the host may also have no account record at all.
TEST(TemplateRoutes, theSafetyPasswordGuardsSavesAndDeletesOnlyWhenTheHostHoldsAVerifier) {
  const std::string good = make_verifier(PASSWORD);
  // The key is what follows the last '$'. The row with zero iterations reuses it so that the text
  // has a complete key and is refused for its count.
  const std::string key = good.substr(good.rfind('$') + 1);
  // Without a usable verifier an object passes with any password or none, and an array gets 400.
  // With one, the password is checked before the shape, so the array gets 403. A malformed
  // verifier refuses even the right password and does not switch the check off. substr(13) skips
  // the scheme name, and 42 characters plus "==" decode to 31 bytes, one short of a key.
  struct Case {
    const char* what;
    std::optional<Json> account;
    std::string body_password;  // "-" for none
    bool array_body;
    unsigned status;
  } cases[] = {
      {"no account", std::nullopt, "anything", false, 200},
      {"no account, array", std::nullopt, "-", true, 400},
      {"no verifier", Json{{"safetyPasswordRequired", true}}, "-", false, 200},
      {"empty verifier", Json{{"safetyPasswordVerifier", ""}}, "x", false, 200},
      {"no verifier, array", Json::object(), "-", true, 400},
      {"right", Json{{"safetyPasswordVerifier", good}}, PASSWORD, false, 200},
      {"wrong", Json{{"safetyPasswordVerifier", good}}, "open  sesame", false, 403},
      {"missing", Json{{"safetyPasswordVerifier", good}}, "-", false, 403},
      {"verifier, array", Json{{"safetyPasswordVerifier", good}}, "-", true, 403},
      {"zero iterations", Json{{"safetyPasswordVerifier", "pbkdf2_sha256$0$salt-1$" + key}}, PASSWORD, false, 403},
      {"five pieces", Json{{"safetyPasswordVerifier", good + "$x"}}, PASSWORD, false, 403},
      {"scheme in capitals", Json{{"safetyPasswordVerifier", "PBKDF2_SHA256" + good.substr(13)}}, PASSWORD, false, 403},
      {"short key", Json{{"safetyPasswordVerifier", "pbkdf2_sha256$1000$salt-1$" + std::string(42, 'A') + "=="}},
       PASSWORD, false, 403},
  };
  for (const auto& c : cases) {
    // A new host for each row, so that templates and accounts of earlier rows cannot affect the
    // result.
    CatalogHost host(c.account);
    // The active record is what pairs this device; the guard would otherwise refuse it before the
    // password is looked at.
    host.put("workstation", WORKSTATION, {{"deviceId", WORKSTATION}, {"status", "active"}});
    host.put("template", "t1", {{"id", "t1"}, {"bankId", "b1"}}, "b1");

    // For an array row the prepared body is dropped and "[1]" is sent, which has no place for a
    // password.
    auto with_password = [&](Json body) {
      if (c.body_password != "-") body["safetyPassword"] = c.body_password;
      return c.array_body ? std::string("[1]") : body.dump();
    };
    // The save makes t2 and the delete removes t1. As they touch different templates, neither
    // result depends on the other.
    auto save = host.call("POST", TEMPLATES, with_password({{"id", "t2"}, {"bankId", "b1"}}), std::nullopt, std::string(WORKSTATION));
    auto remove = host.call("DELETE", TEMPLATES, with_password({{"templateId", "t1"}}), std::nullopt, std::string(WORKSTATION));
    EXPECT_EQ(save.status, c.status) << c.what << " " << save.body;
    EXPECT_EQ(remove.status, c.status) << c.what << " " << remove.body;
    // The body is compared too, because the guard also answers 403 and the status alone would not
    // tell the two refusals apart.
    if (c.status == 403) {
      EXPECT_EQ(save.json(), PASSWORD_REFUSED) << c.what;
      EXPECT_EQ(remove.json(), PASSWORD_REFUSED) << c.what;
    }
    if (c.status == 400) {
      EXPECT_EQ(save.json(), error_body("A JSON object is required.")) << c.what;
    }
    if (c.status == 200) {
      // The password must be gone from the reply and from the store, or anyone able to list
      // templates could read it.
      EXPECT_FALSE(save.json()["template"].contains("safetyPassword")) << c.what;
      EXPECT_FALSE(host.stored("template", "t2")->contains("safetyPassword")) << c.what;
      EXPECT_FALSE(host.stored("template", "t1")) << c.what;
    } else {
      // A refusal must change nothing: t2 was not made and t1 is still there.
      EXPECT_FALSE(host.stored("template", "t2")) << c.what;
      EXPECT_TRUE(host.stored("template", "t1")) << c.what;
    }
  }
}

TEST(TemplateRoutes, aDeleteChecksThePasswordBeforeTheTemplateId) {
  CatalogHost host(Json{{"deviceId", HOST_DEVICE}, {"safetyPasswordVerifier", make_verifier(PASSWORD)}});
  // This body lacks a templateId as well, so the password refusal shows which check runs first.
  EXPECT_EQ(host.call("DELETE", TEMPLATES, Json{{"safetyPassword", "nope"}}).json(), PASSWORD_REFUSED);
  auto res = host.call("DELETE", TEMPLATES, Json{{"safetyPassword", PASSWORD}, {"templateId", " "}});
  EXPECT_EQ(res.status, 400u);
  EXPECT_EQ(res.json(), error_body("templateId is required."));
  // Deleting an id that was never stored succeeds, so a client can repeat a delete without
  // handling an error.
  EXPECT_EQ(host.ok(host.call("DELETE", TEMPLATES, Json{{"safetyPassword", PASSWORD}, {"templateId", "never"}})),
            Json({{"success", true}}));
}

TEST(TemplateRoutes, aTemplateDeleteTakesItsOverrideAndNothingElse) {
  CatalogHost host;
  host.put("template", "t1", {{"id", "t1"}, {"bankId", "b1"}}, "b1");
  host.put("template", "t2", {{"id", "t2"}, {"bankId", "b1"}}, "b1");
  // Both templates belong to one bank and both have an override, so a delete that went by bank or
  // cleared every override would be caught by the checks on t2.
  host.ok(host.call("PUT", OVERRIDES, Json{{"templateId", "t1"}, {"fontSize", 11}}));
  host.ok(host.call("PUT", OVERRIDES, Json{{"templateId", "t2"}, {"fontSize", 12}}));

  EXPECT_EQ(host.ok(host.call("DELETE", TEMPLATES, Json{{"templateId", "t1"}})), Json({{"success", true}}));
  // The override is read through its own route: a leftover would return to life if the id were
  // used again.
  EXPECT_EQ(host.ok(host.call("GET", "/api/app/template-overrides?templateId=t1")), Json({{"override", nullptr}}));
  EXPECT_EQ(host.ok(host.call("GET", "/api/app/template-overrides?templateId=t2"))["override"]["fontSize"], 12);
  EXPECT_TRUE(host.stored("template", "t2"));
}

// "templateid" in lower case is another key, so it counts as missing. The device is unknown, and
// the guard would refuse it, so the 400 must come from reading the query.
TEST(OverrideRoutes, aReadWithoutOneTemplateIdIsRefusedInPlainTextBeforeTheGuard) {
  CatalogHost host;
  for (const char* target : {"/api/app/template-overrides", "/api/app/template-overrides?templateid=t1",
                             "/api/app/template-overrides?templateId=a&templateId=b"}) {
    auto res = host.call("GET", target, std::string(), std::nullopt, std::string("stranger"));
    EXPECT_EQ(res.status, 400u) << target;
    EXPECT_EQ(res.header("content-type").value_or("").rfind("text/plain", 0), 0u) << target;
  }
}

TEST(OverrideRoutes, aReadOfAnUnknownOrEmptyIdAnswersANullOverride) {
  CatalogHost host;
  // No override is a normal state and answers 200 with null. An empty id is accepted as a query
  // and simply matches nothing.
  for (const char* target : {"/api/app/template-overrides?templateId=nope", "/api/app/template-overrides?templateId="}) {
    EXPECT_EQ(host.ok(host.call("GET", target)), Json({{"override", nullptr}})) << target;
  }
}

TEST(OverrideRoutes, aSaveIsStoredWholeUnderItsTemplateIdAsSent) {
  CatalogHost host;
  const Json fields = Json::array({{{"key", "date"}, {"x", 0.5}, {"dateFormat", "dd/mm/yyyy"}}});
  // The spaces around t1 belong to the id. Fields the host does not know, such as "extra", are
  // kept as well.
  Json first = host.ok(host.call("PUT", OVERRIDES, Json{{"templateId", " t1 "}, {"fontSize", 14}, {"fields", fields}, {"extra", 1}}))["override"];
  EXPECT_EQ(first["templateId"], " t1 ");
  // A first save gives both times the same value.
  EXPECT_EQ(first["createdAt"], first["updatedAt"]);
  // Unlike a saved template, an override is not marked with a source.
  EXPECT_FALSE(first.contains("source"));
  EXPECT_EQ(host.ok(host.call("GET", "/api/app/template-overrides?templateId=%20t1%20"))["override"], first);
  // The trimmed id finds nothing, so a client must read with exactly the text it saved with.
  EXPECT_EQ(host.ok(host.call("GET", "/api/app/template-overrides?templateId=t1")), Json({{"override", nullptr}}));

  // The second save sends only fontSize, and what the first one held besides is dropped, not
  // merged.
  Json second = host.ok(host.call("PUT", OVERRIDES, Json{{"templateId", " t1 "}, {"fontSize", 9}}))["override"];
  EXPECT_FALSE(second.contains("extra"));
  EXPECT_FALSE(second.contains("fields"));
  EXPECT_EQ(host.stored("template-override", " t1 "), second);

  // Blank text is no id: the override is stored under a new UUID, which the caller learns only
  // from the reply.
  Json unnamed = host.ok(host.call("PUT", OVERRIDES, Json{{"templateId", "  "}, {"fontSize", 9}}))["override"];
  EXPECT_TRUE(is_uuid_v4(unnamed["templateId"]));
  EXPECT_TRUE(host.stored("template-override", unnamed["templateId"]));

  // Valid JSON that is not an object is refused, even a bare text that looks like an id.
  for (const char* body : {"[]", "\"t1\""}) {
    auto res = host.call("PUT", OVERRIDES, std::string(body));
    EXPECT_EQ(res.status, 400u);
    EXPECT_EQ(res.json(), error_body("A JSON object is required."));
  }
}

TEST(OverrideRoutes, aDeleteNeedsATemplateIdAndSucceedsForUnknownOnes) {
  CatalogHost host;
  host.ok(host.call("PUT", OVERRIDES, Json{{"templateId", "t1"}}));
  // An array gets the message about templateId here, not the one about a JSON object that a save
  // gives: a delete looks only for the id.
  for (const char* body : {"{}", R"({"templateId":""})", R"({"templateId":"   "})", R"({"templateId":5})", "[]"}) {
    auto res = host.call("DELETE", OVERRIDES, std::string(body));
    EXPECT_EQ(res.status, 400u) << body;
    EXPECT_EQ(res.json(), error_body("templateId is required.")) << body;
  }
  // None of the refused deletes may have touched the stored override.
  EXPECT_TRUE(host.stored("template-override", "t1"));
  EXPECT_EQ(host.ok(host.call("DELETE", OVERRIDES, R"({"templateId":"t1","other":1})")), Json({{"success", true}}));
  // The same delete again finds nothing and still succeeds.
  EXPECT_EQ(host.ok(host.call("DELETE", OVERRIDES, R"({"templateId":"t1"})")), Json({{"success", true}}));
  EXPECT_FALSE(host.stored("template-override", "t1"));
}

TEST(OverrideRoutes, aPostIsNotARouteOfTheOverrides) {
  CatalogHost host;
  // The path exists but takes no POST, hence 405 and not 404. Overrides are saved with PUT only.
  EXPECT_EQ(host.call("POST", OVERRIDES, R"({"templateId":"t1"})").status, 405u);
}

TEST(OverrideRoutes, anOverrideGoesWithItsTemplatesBank) {
  CatalogHost host;
  host.put("bank", "b1", {{"id", "b1"}, {"source", "user"}});
  host.ok(host.call("POST", TEMPLATES, Json{{"id", "t1"}, {"bankId", "b1"}}));
  host.ok(host.call("PUT", OVERRIDES, Json{{"templateId", "t1"}, {"fontSize", 10}}));
  // The request names only the bank, and the override holds only a templateId. The delete
  // therefore has to go from b1 to its template t1 and from there to the override.
  host.ok(host.call("DELETE", "/api/app/banks", R"({"bankId":"b1"})"));
  EXPECT_EQ(host.ok(host.call("GET", "/api/app/template-overrides?templateId=t1")), Json({{"override", nullptr}}));
}

}  // namespace
}  // namespace vellumo::test
