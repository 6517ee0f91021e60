// General cheques against a real host on loopback: the save and its one
// required key, the delete, and the register's list with its filters,
// ordering, paging, echo and asset URLs.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalog_route_support.hpp"

namespace vellumo::test {
namespace {

using nlohmann::json;

constexpr const char* CHEQUES = "/api/app/general-cheques";

// GoogleTest builds the fixture anew for each test, so every case starts with its own host and
// sees only the cheques it saved.
class GeneralChequeRoutes : public ::testing::Test {
 protected:
  // Saves a cheque of chequebook "cb-1" unless the fields say otherwise.
  json save(json fields) {
    // Fills the key only when it is absent, so a case can still send another book.
    if (!fields.contains("chequebookId")) fields["chequebookId"] = "cb-1";
    return host.ok(host.call("POST", CHEQUES, fields))["cheque"];
  }
  json page(const std::string& query = "") { return host.ok(host.call("GET", std::string(CHEQUES) + query)); }
  // Keeps the order of the answer, so a comparison checks the sorting as well as the filter. It
  // sees one page only, ten cheques unless the query says otherwise.
  std::vector<std::string> listed(const std::string& query) { return ids_of(page(query)["cheques"]); }

  CatalogHost host;
};

TEST_F(GeneralChequeRoutes, a_save_stores_the_cheque_under_its_chequebook_and_a_put_replaces_it_whole) {
  const json first = save({{"payee", "Acme"}, {"status", "Issued"}, {"chequeNumber", 7}});
  const std::string id = first["id"];
  EXPECT_EQ(id.size(), 36u);
  const json other = save({{"payee", "Other"}});

  // The PUT leaves out the payee and names another book, which tests the replacement and the move
  // in one request.
  const json moved = host.ok(host.call(
      "PUT", CHEQUES, json{{"id", id}, {"chequebookId", " cb-2 "}, {"status", "Honored"}}))["cheque"];
  EXPECT_EQ(moved["id"], id);
  EXPECT_FALSE(moved.contains("payee"));
  EXPECT_EQ(listed(""), (std::vector<std::string>{id, other["id"]})) << "a re-save without createdAt comes first";

  // The book is looked up with its spaces, because the cheque is filed under chequebookId exactly
  // as sent; the check for a blank value does not trim what is stored.
  auto in_new_book =
      db::list_resources(*host.fixture().database(), "general-cheque", std::string_view(" cb-2 "));
  ASSERT_TRUE(in_new_book);
  ASSERT_EQ(in_new_book->size(), 1u);
  EXPECT_EQ((*in_new_book)[0], moved);
  // The old book must hold the other cheque alone: the save moved the row and did not leave a copy
  // behind.
  auto in_old_book =
      db::list_resources(*host.fixture().database(), "general-cheque", std::string_view("cb-1"));
  ASSERT_TRUE(in_old_book);
  EXPECT_EQ(ids_of(json(*in_old_book)), std::vector<std::string>{other["id"]});
}

TEST_F(GeneralChequeRoutes, refused_saves_and_deletes_store_nothing) {
  struct Case {
    const char* method;
    const char* body;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"POST", R"({"payee":"No book"})", "chequebookId is required."},
      {"PUT", R"({"id":"x","chequebookId":"  "})", "chequebookId is required."},
      {"POST", R"({"chequebookId":5})", "chequebookId is required."},
      {"POST", "[]", "A JSON object is required."},
      {"DELETE", "{}", "generalChequeId is required."},
      {"DELETE", R"({"generalChequeId":" "})", "generalChequeId is required."},
      {"DELETE", "null", "generalChequeId is required."},
  };
  for (const auto& c : cases) {
    auto res = host.call(c.method, CHEQUES, c.body);
    EXPECT_EQ(res.status, 400u) << c.method << " " << c.body;
    // Compares the whole body, so an extra key beside error would fail as well.
    EXPECT_EQ(res.body, json({{"error", c.error}}).dump()) << c.method << " " << c.body;
  }
  // The list is read after every refusal, so a record stored before its check failed would show
  // here, the PUT under id "x" among them.
  EXPECT_EQ(page()["pagination"]["total"], 0);
}

TEST_F(GeneralChequeRoutes, a_delete_removes_one_cheque_and_a_chequebook_delete_leaves_its_cheques) {
  const json kept = save({{"payee", "kept"}});
  const json gone = save({{"payee", "gone"}});
  // The second id was never stored and must get the same answer as the first, which makes a
  // repeated delete harmless.
  for (const json& id : {gone["id"], json("no-such-cheque")}) {
    auto res = host.call("DELETE", CHEQUES, json{{"generalChequeId", id}}.dump());
    EXPECT_EQ(res.status, 200u);
    EXPECT_EQ(res.body, R"({"success":true})");
  }
  // The chequebook is written and deleted through the store, not the routes, so this shows that
  // the store itself does not cascade to the cheques filed under "cb-1".
  ASSERT_TRUE(
      db::save_resource(*host.fixture().database(), "chequebook", "cb-1", std::nullopt, {{"id", "cb-1"}}));
  ASSERT_TRUE(db::delete_resource(*host.fixture().database(), "chequebook", "cb-1"));
  EXPECT_EQ(listed(""), std::vector<std::string>{kept["id"]});
}

TEST_F(GeneralChequeRoutes, the_empty_list_echoes_the_nine_filters) {
  // Compared as text, so the order of the keys counts too. An empty list still reports one page,
  // not none.
  EXPECT_EQ(host.call("GET", CHEQUES).body,
            R"({"cheques":[],"filters":{"applied":{"chequeDateFrom":"","chequeDateTo":"","chequebookId":"",)"
            R"("issueDateFrom":"","issueDateTo":"","payee":"","search":"","status":"","voucherNo":""}},)"
            R"("pagination":{"hasNextPage":false,"hasPreviousPage":false,"page":1,"pageSize":10,"total":0,)"
            R"("totalPages":1}})");
  // Values are decoded and trimmed, then echoed as the asker wrote them: "x" and "1/3/2026" come
  // back although neither is a usable date. createdDateFrom is not one of the nine filters and
  // leaves no trace.
  const json applied = page(
      "?search=+a+&payee=%20b&status=c%20&voucherNo=d&chequebookId=e&issueDateFrom=%202026-03-01%20"
      "&issueDateTo=x&chequeDateFrom=1/3/2026&chequeDateTo=01/03/2026&createdDateFrom=2026-01-01")["filters"];
  EXPECT_EQ(applied, json::parse(R"({"applied":{"chequeDateFrom":"1/3/2026","chequeDateTo":"01/03/2026",)"
                                 R"("chequebookId":"e","issueDateFrom":"2026-03-01","issueDateTo":"x","payee":"b",)"
                                 R"("search":"a","status":"c","voucherNo":"d"}})"));
}

// The status is compared whole, not searched for: "dishonored" contains "honored", so a substring
// test would list the second cheque as well. For the same reason "Honor" finds nothing.
TEST_F(GeneralChequeRoutes, the_status_filter_keeps_only_that_status_in_any_case) {
  const json honored = save({{"status", "Honored"}});
  save({{"status", "Dishonored"}});
  save({{"status", "Issued"}});
  const json upper = save({{"status", "HONORED"}});
  for (const char* query : {"?status=Honored", "?status=honored", "?status=%20HONORED%20"}) {
    EXPECT_EQ(listed(query), (std::vector<std::string>{upper["id"], honored["id"]})) << query;
  }
  EXPECT_TRUE(listed("?status=Honor").empty());
}

TEST_F(GeneralChequeRoutes, search_finds_the_listed_texts_ignoring_case) {
  const json by_payee = save({{"payee", "Acme Trading"}});
  const json by_detail = save({{"paymentDetails", json::parse(R"([{"description":"rent"},{"description":"ACME fees"}])")}});
  const json by_bank = save({{"bank", {{"name", "acme bank"}}}});
  // A decoy: payeeId holds the searched word but is not among the searched texts.
  save({{"memo", "nothing"}, {"chequeNumber", 1234}, {"payeeId", "acme"}});
  EXPECT_EQ(listed("?search=aCmE"), (std::vector<std::string>{by_bank["id"], by_detail["id"], by_payee["id"]}));

  const json text_amount = save({{"amount", "12,345.00"}});
  // The digits 234 lie in 12345 too, but an amount stored as a number is not searched, so only the
  // text amount is found.
  save({{"amount", 12345}});
  EXPECT_EQ(listed("?search=2,34"), std::vector<std::string>{text_amount["id"]});
}

// The register's search as an office types it: a cheque number, an amount
// with or without its thousands commas. Only a figure query (digits, commas,
// full stops) looks at the ungrouped amount, and one of digits alone at the
// number too, so a comma in a text search still means a comma.
TEST_F(GeneralChequeRoutes, search_finds_a_cheque_by_its_number_and_by_its_amount_with_or_without_grouping) {
  const json numbered = save({{"chequeNumber", 200002}, {"amount", "2,234.10"}, {"payee", "Coastal Logistics FZE"}});
  const json plain = save({{"chequeNumber", 200010}, {"amount", "234.10"}, {"memo", "Rent, March"}});
  const json unnumbered = save({{"chequeNumber", nullptr}, {"amount", "1,002,234.50"}});
  // This cheque and the next two are near misses for "200002": a negative number, a far longer
  // number that begins with the same digits, and a number stored as text. None of them may be
  // listed.
  save({{"chequeNumber", -200002}, {"amount", 2234.10}});
  save({{"chequeNumber", 2000020000000000}, {"amount", "n/a"}});
  save({{"chequeNumber", "200002"}});
  struct Case {
    const char* query;
    std::vector<std::string> ids;
  };
  // Without commas the first amount is "2234.10", so "22,34.1" is read as "2234.1" and finds it.
  // "234.1" lies in that amount and in "234.10", hence two cheques, newest first. "20001" finds
  // 200010 because part of a number is enough.
  const std::vector<Case> cases = {
      {"200002", {numbered["id"]}},
      {"%20200002%20", {numbered["id"]}},
      {"20001", {plain["id"]}},
      {"2234.10", {numbered["id"]}},
      {"2,234.10", {numbered["id"]}},
      {"22,34.1", {numbered["id"]}},
      {"234.1", {plain["id"], numbered["id"]}},
      {"1002234", {unnumbered["id"]}},
      {"1,002,234.50", {unnumbered["id"]}},
      {"rent,", {plain["id"]}},
      {"rent%20march", {}},
      // A comma or a full stop makes it an amount, never a number.
      {"200,002", {}},
      {"200002.", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(listed(std::string("?search=") + c.query), c.ids) << c.query;
}

// The payee filter looks in payee and payeeName, and like voucherNo it accepts a part in any case.
// chequebookId is trimmed but must then match whole and in the same case, so "Book-1" and "book-1"
// are two books. Filters sent together must all hold: voucher 100 alone fits a and c, and the book
// leaves only c.
TEST_F(GeneralChequeRoutes, the_text_filters_apply_in_turn) {
  const json a = save({{"payee", "Big Acme Ltd"}, {"voucherNo", "PV-100"}, {"chequebookId", "Book-1"}});
  const json b = save({{"payeeName", "ACME"}, {"voucherNo", "pv-200"}, {"chequebookId", "Book-1"}});
  const json c = save({{"payee", "Other"}, {"voucherNo", "PV-100"}, {"chequebookId", "book-1"}});
  struct Case {
    const char* query;
    std::vector<std::string> ids;
  };
  const std::vector<Case> cases = {
      {"?payee=acme", {b["id"], a["id"]}},
      {"?voucherNo=pv-1", {c["id"], a["id"]}},
      {"?chequebookId=Book-1", {b["id"], a["id"]}},
      {"?chequebookId=BOOK-1", {}},
      {"?chequebookId=%20book-1%20&voucherNo=100", {c["id"]}},
      {"?payee=acme&voucherNo=200", {b["id"]}},
  };
  for (const auto& k : cases) EXPECT_EQ(listed(k.query), k.ids) << k.query;
}

TEST_F(GeneralChequeRoutes, date_bounds_compare_normalised_dates_and_a_bound_that_is_no_date_bounds_nothing) {
  const json first_march = save({{"issueDate", "01/03/2026"}, {"chequeDate", "10/03/2026"}});
  const json end_feb = save({{"issueDate", "28/02/2026"}});
  // One-digit days and months do not normalise, so this cheque counts as undated and drops out as
  // soon as a valid bound is set.
  const json one_digit = save({{"issueDate", "1/3/2026"}});
  const json undated = save({{"payee", "no dates"}});
  const std::vector<std::string> all = {undated["id"], one_digit["id"], end_feb["id"], first_march["id"]};

  struct Case {
    const char* query;
    std::vector<std::string> ids;
  };
  // Bounds may come in either form: "28/02/2026" is read as 2026-02-28 and includes that day.
  // "soon" and "2026/03/01" do not normalise and so act as no bound, which lets even the undated
  // cheques through.
  const std::vector<Case> cases = {
      {"?issueDateFrom=2026-03-01", {first_march["id"]}},
      {"?issueDateTo=28/02/2026", {end_feb["id"]}},
      {"?issueDateFrom=2026-02-28&issueDateTo=2026-03-01", {end_feb["id"], first_march["id"]}},
      {"?chequeDateFrom=2026-03-10&chequeDateTo=2026-03-10", {first_march["id"]}},
      {"?issueDateFrom=soon", all},
      {"?issueDateFrom=2026/03/01", all},
      {"", all},
  };
  for (const auto& k : cases) EXPECT_EQ(listed(k.query), k.ids) << k.query;
  // The echo shows what was asked, not what took effect.
  EXPECT_EQ(page("?issueDateFrom=soon")["filters"]["applied"]["issueDateFrom"], "soon");
}

TEST_F(GeneralChequeRoutes, pages_follow_the_paging_rules) {
  for (int i = 0; i < 10; ++i) save({{"payee", std::to_string(i)}});
  // Ten cheques fill one page exactly. A page beyond the last is answered empty under its own
  // number, not moved back to page 1.
  const json second = page("?page=2");
  EXPECT_TRUE(second["cheques"].empty());
  EXPECT_EQ(second["pagination"], json::parse(R"({"hasNextPage":false,"hasPreviousPage":true,"page":2,)"
                                              R"("pageSize":10,"total":10,"totalPages":1})"));
  // Zeros are raised to one, so the answer is the first page with a single cheque. A size above 50
  // is cut to 50.
  EXPECT_EQ(page("?page=0&pageSize=0")["pagination"]["page"], 1);
  EXPECT_EQ(page("?page=0&pageSize=0")["cheques"].size(), 1u);
  EXPECT_EQ(page("?pageSize=500")["pagination"]["pageSize"], 50);
  // Ten cheques in threes leave one for the fourth page.
  EXPECT_EQ(page("?pageSize=3&page=4")["cheques"].size(), 1u);
}

TEST_F(GeneralChequeRoutes, an_unreadable_query_is_refused_in_plain_text_before_the_guard) {
  for (const char* query : {"?page=abc", "?page=-1", "?page=", "?page=1&page=1", "?pageSize=1.5",
                            "?status=a&status=b", "?issueDateTo=a&issueDateTo=b"}) {
    // The request goes out through the bare fixture, which does not pass the guard, as the
    // readable query below shows with its 403. A 400 here therefore means that the query was
    // parsed before the device was checked. A doubled key is refused like a number that cannot be
    // read.
    auto res = host.fixture().get(std::string(CHEQUES) + query);
    EXPECT_EQ(res.status, 400u) << query;
    EXPECT_NE(res.header("content-type").value_or("").find("text/plain"), std::string::npos) << query;
  }
  auto guarded = host.fixture().get(std::string(CHEQUES) + "?page=1");
  EXPECT_EQ(guarded.status, 403u);
}

TEST_F(GeneralChequeRoutes, the_page_s_cheques_point_their_images_at_the_asked_host_and_the_save_answer_does_not) {
  const std::string key = "0d9c4a52-4c8e-4d0e-9a55-1b2c3d4e5f60.png";
  const std::string elsewhere = "http://10.0.0.9:3584/assets/" + key;
  const json saved = save({{"bank", {{"logoUrl", elsewhere}}},
                           {"template", {{"imageUrl", elsewhere}, {"originalImageUrl", elsewhere}}}});
  // The answer to a save repeats the URL as sent; only the list points it at the asker.
  EXPECT_EQ(saved["bank"]["logoUrl"], elsewhere);
  // The Host header holds an IPv6 address in brackets, whose own colons must not be mistaken for
  // the one before the port. The new URLs must carry it whole, followed by the unchanged path and
  // key.
  const json cheque = host.fixture()
                          .request(HttpRequest::get(std::string(CHEQUES) + "?pageSize=1")
                                       .header("Host", "[fe80::1]:3584")
                                       .header("X-Device-Id", HOST_DEVICE))
                          .json()["cheques"][0];
  const std::string here = "http://[fe80::1]:3584/assets/" + key;
  EXPECT_EQ(cheque["bank"]["logoUrl"], here);
  EXPECT_EQ(cheque["template"]["imageUrl"], here);
  EXPECT_EQ(cheque["template"]["originalImageUrl"], here);
}

}  // namespace
}  // namespace vellumo::test
