// Cheque jobs and payment vouchers against a real host on loopback: saves
// and their ids, the delete, the paged list with its filters, bank options
// and paging, and the query refusals that come before the device guard.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalog_route_support.hpp"

namespace vellumo::test {
namespace {

using nlohmann::json;

// Saves cheque jobs and vouchers through their routes, then checks the answers, the lists and the
// stored records against each other. GoogleTest builds a new fixture, and with it a new host, for
// each test, so a test sees just the records it saved. The fixture's helpers wrap the common path:
// save posts a job, page fetches a list answer and listed reduces it to ids. Lists come newest
// first by createdAt, so the order of the saves, or the createdAt they give, decides the expected
// order.
constexpr const char* JOBS = "/api/app/cheque-jobs";
constexpr const char* VOUCHERS = "/api/app/payment-vouchers";

// The helpers go through ok, which records a failure for a status other than 200 and hands back a
// null Json. Tests of refusals therefore use host.call directly.
class ChequeJobRoutes : public ::testing::Test {
 protected:
  json save(const json& body) { return host.ok(host.call("POST", JOBS, body))["job"]; }
  // The query is appended as it stands, so it must bring its own "?" and be percent-encoded
  // already.
  json page(const std::string& query = "") { return host.ok(host.call("GET", std::string(JOBS) + query)); }
  std::vector<std::string> listed(const std::string& query) { return ids_of(page(query)["jobs"]); }

  CatalogHost host;
};

// The second save falls between the two saves of the first job, so a list of two with the replaced
// job in front shows that nothing was duplicated.
TEST_F(ChequeJobRoutes, a_save_without_job_id_gets_a_new_id_and_a_resave_with_job_id_replaces_it) {
  const json first = save({{"customer", "Acme"}, {"memo", "rent"}});
  const std::string id = first["id"];
  EXPECT_EQ(id.size(), 36u);
  EXPECT_EQ(first["createdAt"], first["updatedAt"]);
  // A createdAt in the body is kept, which places this job in 2020, behind the others.
  save({{"customer", "Zed"}, {"createdAt", "2020-01-01T00:00:00+00:00"}});

  const json second = save({{"jobId", id}, {"customer", "Acme 2"}});
  EXPECT_EQ(second["id"], id);
  EXPECT_FALSE(second.contains("jobId"));
  EXPECT_FALSE(second.contains("memo")) << "a save replaces the record whole";
  // Without a createdAt in the body the resave is stamped anew rather than keeping the first time.
  // Comparing as text works because both stamps have the same format.
  EXPECT_GT(second["createdAt"].get<std::string>(), first["createdAt"].get<std::string>());

  const json jobs = page()["jobs"];
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0], second);
  auto stored = db::get_resource(*host.fixture().database(), "cheque-job", id);
  // Two layers: the outer value is missing when the store failed, the inner one when no record has
  // the id.
  ASSERT_TRUE(stored && *stored);
  EXPECT_EQ(**stored, second);
}

// A jobId that is blank or not a text is passed over, and then the id of the body is used or,
// failing that, a new one. In each case jobId itself is dropped from the answer and from the
// record.
TEST_F(ChequeJobRoutes, job_id_decides_the_id_only_when_it_is_a_text_that_is_not_blank) {
  struct Case {
    const char* name;
    json body;
    const char* expected_id;  // nullptr: a new UUID
  };
  const std::vector<Case> cases = {
      {"blank jobId", {{"jobId", "  "}}, nullptr},
      {"number jobId", {{"jobId", 5}}, nullptr},
      {"null jobId", {{"jobId", nullptr}, {"id", "kept-id"}}, "kept-id"},
      {"jobId over id", {{"jobId", "job-a"}, {"id", "other"}}, "job-a"},
      {"padded jobId kept untrimmed", {{"jobId", " job-b "}}, " job-b "},
      {"id alone", {{"id", "job-c"}}, "job-c"},
  };
  for (const auto& c : cases) {
    const json job = save(c.body);
    EXPECT_FALSE(job.contains("jobId")) << c.name;
    if (c.expected_id) {
      EXPECT_EQ(job["id"], c.expected_id) << c.name;
    } else {
      // A new id cannot be known beforehand, so its length is checked: the text form of a UUID has
      // 36 characters.
      EXPECT_EQ(job["id"].get<std::string>().size(), 36u) << c.name;
    }
    auto stored = db::get_resource(*host.fixture().database(), "cheque-job", job["id"].get<std::string>());
    ASSERT_TRUE(stored && *stored) << c.name;
    EXPECT_FALSE((*stored)->contains("jobId")) << c.name;
  }
}

// Vouchers with the same body are not merged. Their list is not paged: with two records, page=2
// would otherwise come back empty.
TEST_F(ChequeJobRoutes, a_payment_voucher_saved_twice_is_two_records_listed_newest_first) {
  const json body = {{"voucherNo", "V-1"}, {"totalAmount", "1,000.00"}};
  const json first = host.ok(host.call("POST", VOUCHERS, body))["job"];
  const json second = host.ok(host.call("POST", VOUCHERS, body))["job"];
  EXPECT_NE(first["id"], second["id"]);
  const json vouchers = host.ok(host.call("GET", std::string(VOUCHERS) + "?page=2&unknown=1"))["jobs"];
  EXPECT_EQ(ids_of(vouchers), (std::vector<std::string>{second["id"], first["id"]}));
  EXPECT_EQ(page()["pagination"]["total"], 0) << "vouchers are not cheque jobs";
}

// DELETE reports a missing jobId for an array as well, where POST complains about the type of the
// body.
TEST_F(ChequeJobRoutes, refused_saves_and_deletes_store_nothing) {
  struct Case {
    const char* method;
    const char* path;
    const char* body;
    unsigned status;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"POST", JOBS, "[1,2]", 400, "A JSON object is required."},
      {"POST", VOUCHERS, "\"text\"", 400, "A JSON object is required."},
      {"DELETE", JOBS, "{}", 400, "jobId is required."},
      {"DELETE", JOBS, R"({"jobId":"   "})", 400, "jobId is required."},
      {"DELETE", JOBS, R"({"jobId":7})", 400, "jobId is required."},
      {"DELETE", JOBS, "[]", 400, "jobId is required."},
  };
  for (const auto& c : cases) {
    auto res = host.call(c.method, c.path, c.body);
    EXPECT_EQ(res.status, c.status) << c.method << " " << c.body;
    // The bodies are compared as text, so an extra field such as a code would fail too.
    EXPECT_EQ(res.body, json({{"error", c.error}}).dump()) << c.method << " " << c.body;
  }
  EXPECT_EQ(page()["pagination"]["total"], 0);
  EXPECT_TRUE(host.ok(host.call("GET", VOUCHERS))["jobs"].empty());
}

// The unknown id gets the same bytes as the real one, so a caller cannot tell from the answer
// whether a job was removed.
TEST_F(ChequeJobRoutes, a_delete_removes_one_job_and_succeeds_when_none_had_the_id) {
  const json kept = save({{"customer", "kept"}});
  const json gone = save({{"customer", "gone"}});
  for (const json& id : {gone["id"], json("no-such-job")}) {
    auto res = host.call("DELETE", JOBS, json{{"jobId", id}, {"other", 1}}.dump());
    EXPECT_EQ(res.status, 200u);
    EXPECT_EQ(res.body, R"({"success":true})");
  }
  EXPECT_EQ(listed(""), (std::vector<std::string>{kept["id"]}));
}

TEST_F(ChequeJobRoutes, methods_the_paths_do_not_register_answer_405) {
  EXPECT_EQ(host.call("PUT", JOBS, "{}").status, 405u);
  EXPECT_EQ(host.call("DELETE", VOUCHERS, "{}").status, 405u);
}

// Comparing the text works because nlohmann::json writes object keys in sorted order. An empty
// list still has one page, and the default page size is 10.
TEST_F(ChequeJobRoutes, the_empty_list_answer_is_exact) {
  EXPECT_EQ(host.call("GET", JOBS).body,
            R"({"filters":{"applied":{"bankId":"","createdDateFrom":"","createdDateTo":"","search":""},)"
            R"("options":{"banks":[]}},"jobs":[],"pagination":{"hasNextPage":false,"hasPreviousPage":false,)"
            R"("page":1,"pageSize":10,"total":0,"totalPages":1}})");
}

TEST_F(ChequeJobRoutes, pages_cut_the_newest_first_list_without_wrapping_around) {
  std::vector<std::string> newest_first;
  // Each new id goes in at the front, so the vector mirrors the order of the list.
  for (int i = 0; i < 25; ++i) newest_first.insert(newest_first.begin(), save({{"unit", std::to_string(i)}})["id"]);

  const json third = page("?page=3&pageSize=10");
  // Page 3 starts at (3 - 1) * 10 = 20 and holds the 5 jobs that are left of 25.
  EXPECT_EQ(ids_of(third["jobs"]), std::vector<std::string>(newest_first.begin() + 20, newest_first.end()));
  EXPECT_EQ(third["pagination"], json::parse(R"({"hasNextPage":false,"hasPreviousPage":true,"page":3,)"
                                             R"("pageSize":10,"total":25,"totalPages":3})"));
  EXPECT_EQ(ids_of(page("?page=1&pageSize=10")["jobs"]),
            std::vector<std::string>(newest_first.begin(), newest_first.begin() + 10));

  // The largest page number accepted. Its start, 4294967294 * 50 = 214748364700, does not fit in
  // 32 bits. The page must be empty, and its number is echoed, not lowered to the last page.
  const json last = page("?page=4294967295&pageSize=50");
  EXPECT_TRUE(last["jobs"].empty());
  EXPECT_EQ(last["pagination"], json::parse(R"({"hasNextPage":false,"hasPreviousPage":true,"page":4294967295,)"
                                            R"("pageSize":50,"total":25,"totalPages":1})"));

  // Out-of-range values are clamped, not refused: page 0 becomes 1 and pageSize 500 becomes 50.
  const json clamped = page("?page=0&pageSize=500");
  EXPECT_EQ(clamped["jobs"].size(), 25u);
  EXPECT_EQ(clamped["pagination"]["page"], 1);
  EXPECT_EQ(clamped["pagination"]["pageSize"], 50);
  // %2B is an encoded plus sign, so the page reads "+2" and is taken as 2. With pageSize 0 raised
  // to 1, that page holds the second newest job.
  EXPECT_EQ(page("?pageSize=0&page=%2B2")["pagination"]["pageSize"], 1);
  EXPECT_EQ(ids_of(page("?pageSize=0&page=%2B2")["jobs"]), std::vector<std::string>{newest_first[1]});
}

// The options ignore the filters and the page, so they stay the same for the three queries.
// Sorting by bytes puts "Zeta" before "alpha", since capitals come first. A bank that is no object
// or has a name that is no text gives no option.
TEST_F(ChequeJobRoutes, bank_options_come_from_every_job_one_per_id_named_by_the_newest_and_sorted_bytewise) {
  save({{"bank", {{"id", "b1"}, {"name", "alpha old"}}}});
  save({{"bank", {{"id", "b2"}, {"name", "Zeta"}}}});
  save({{"bank", {{"id", "b3"}, {"name", 12}}}});
  save({{"bank", "not an object"}});
  save({{"customer", "no bank"}});
  // Saved last, so its name wins for b1 although its createdAt is the oldest: the options follow
  // the time of saving.
  save({{"bank", {{"id", "b1"}, {"name", "alpha"}}}, {"createdAt", "2000-01-01T00:00:00+00:00"}});

  const json expected = json::parse(R"([{"id":"b2","name":"Zeta"},{"id":"b1","name":"alpha"}])");
  for (const char* query : {"", "?bankId=b2", "?search=nothing-matches&page=9"}) {
    EXPECT_EQ(page(query)["filters"]["options"]["banks"], expected) << query;
  }
  EXPECT_EQ(page("?bankId=b2")["jobs"].size(), 1u);
}

// The query is trimmed but the stored id is not, so "b1 " in a record does not match, and neither
// does "B1".
TEST_F(ChequeJobRoutes, the_bank_filter_is_exact_after_trimming_the_query) {
  const json b1 = save({{"bank", {{"id", "b1"}, {"name", "One"}}}});
  save({{"bank", {{"id", "B1"}, {"name", "Upper"}}}});
  save({{"bank", {{"id", "b1 "}, {"name", "Padded"}}}});
  save({{"customer", "no bank"}});

  const json answer = page("?bankId=%20b1%20");
  EXPECT_EQ(ids_of(answer["jobs"]), std::vector<std::string>{b1["id"]});
  EXPECT_EQ(answer["filters"]["applied"]["bankId"], "b1");
}

TEST_F(ChequeJobRoutes, the_template_filter_is_exact_counts_with_the_bank_filter_and_is_said_only_when_asked) {
  const json t1 = save({{"bank", {{"id", "b1"}, {"name", "One"}}}, {"template", {{"id", "t1"}, {"name", "Form"}}}});
  save({{"bank", {{"id", "b1"}, {"name", "One"}}}, {"template", {{"id", "t2"}, {"name", "Form"}}}});
  save({{"bank", {{"id", "b2"}, {"name", "Two"}}}, {"template", {{"id", "t1 "}, {"name", "Padded"}}}});
  save({{"template", {{"name", "no id"}}}});
  save({{"customer", "no template"}});

  // The total counts the matches before paging, so a page size of 1 would not hide a second match.
  const json answer = page("?templateId=%20t1%20&pageSize=1");
  EXPECT_EQ(ids_of(answer["jobs"]), std::vector<std::string>{t1["id"]});
  EXPECT_EQ(answer["pagination"]["total"], 1);
  EXPECT_EQ(answer["filters"]["applied"]["templateId"], "t1");
  // The two filters must hold together: one job has b1 and t2, while none has b2 and t2.
  EXPECT_EQ(page("?bankId=b1&templateId=t2")["pagination"]["total"], 1);
  EXPECT_EQ(page("?bankId=b2&templateId=t2")["pagination"]["total"], 0);
  EXPECT_FALSE(page("?bankId=b1")["filters"]["applied"].contains("templateId"));
  EXPECT_EQ(host.call("GET", std::string(JOBS) + "?templateId=a&templateId=b").status, 400u);
}

// The matching jobs are expected newest first, hence the insert at the front. The hidden ones are
// saved after them and would show up as extra ids if they matched.
TEST_F(ChequeJobRoutes, search_ignores_case_over_the_eight_texts_and_never_memo_amounts_or_cheques) {
  const std::vector<std::pair<std::string, json>> findable = {
      {"voucherNo", {{"voucherNo", "pv-XQ1"}}},
      {"customer", {{"customer", "Mr xq1 Smith"}}},
      {"payee", {{"payee", "XQ1 Trading"}}},
      {"unit", {{"unit", "Unit xQ1"}}},
      {"contactNo", {{"contactNo", "050 Xq1"}}},
      {"propertyRef", {{"propertyRef", "P-XQ1"}}},
      {"bank.name", {{"bank", {{"id", "b"}, {"name", "xq1 bank"}}}}},
      {"template.name", {{"template", {{"name", "XQ1 form"}}}}},
  };
  std::vector<std::string> expected;
  for (const auto& [field, body] : findable) expected.insert(expected.begin(), save(body)["id"]);
  for (const json& hidden : {json{{"memo", "xq1"}}, json{{"amount", "xq1"}}, json{{"customer", 1}},
                             json::parse(R"({"cheques":[{"payee":"xq1"}]})"), json{{"bank", {{"id", "xq1"}}}}}) {
    save(hidden);
  }
  EXPECT_EQ(listed("?search=%20xQ1%20&pageSize=50"), expected);
  EXPECT_EQ(page("?search=%20xQ1%20")["filters"]["applied"]["search"], "xQ1");
  // A plus sign in a query stands for a space. The words occur in separate records, but no
  // searched text holds "xq1 trading mr" in one piece.
  EXPECT_TRUE(listed("?search=xq1+trading+mr").empty()) << "the search is one substring";
}

// The first ten bytes of createdAt serve as the day, and both bounds are inclusive. A value that
// is no text, or whose first ten bytes are no date, falls out as soon as a valid bound is given.
TEST_F(ChequeJobRoutes, the_created_date_filter_compares_the_utc_day_of_created_at) {
  const json on_day = save({{"createdAt", "2026-03-05T23:59:59+00:00"}});
  const json day_only = save({{"createdAt", "2026-03-05"}});
  const json before = save({{"createdAt", "2026-03-04T10:00:00+00:00"}});
  const json after = save({{"createdAt", "2026-03-06T00:00:00+00:00"}});
  // Compared as plain text, "2026-03-0" would come before "2026-03-04" and slip under that upper
  // bound; it must be left out.
  const json too_short = save({{"createdAt", "2026-03-0"}});
  const json number = save({{"createdAt", 20260305}});
  // The tenth byte is the first half of a two-byte UTF-8 character, so cutting there would split
  // it.
  const json split_char = save({{"createdAt", "2026-03-0\xC3\xA9T10"}});

  struct Case {
    const char* query;
    std::vector<std::string> ids;
  };
  // Bounds may be written with the year first or as day/month/year: 05/03/2026 is the 5th of
  // March. The list sorts by the whole createdAt text, so the job with a time comes before the one
  // with the bare day, although it was saved earlier.
  const std::vector<Case> cases = {
      {"?createdDateFrom=2026-03-05&createdDateTo=2026-03-05", {on_day["id"], day_only["id"]}},
      {"?createdDateFrom=05/03/2026&createdDateTo=05/03/2026", {on_day["id"], day_only["id"]}},
      {"?createdDateFrom=2026-03-05", {after["id"], on_day["id"], day_only["id"]}},
      {"?createdDateTo=2026-03-04", {before["id"]}},
  };
  for (const auto& c : cases) EXPECT_EQ(listed(std::string(c.query) + "&pageSize=50"), c.ids) << c.query;

  // A bound that is no date filters nothing (the jobs without a usable date
  // stay, last) and is echoed trimmed.
  const json answer = page("?createdDateFrom=%20March%20&createdDateTo=5/3/2026&pageSize=50");
  // All seven jobs remain: "March" is no date, and 5/3/2026 lacks the two-digit day and month.
  EXPECT_EQ(answer["pagination"]["total"], 7);
  EXPECT_EQ(answer["jobs"][6]["id"], number["id"]);
  EXPECT_EQ(answer["filters"]["applied"]["createdDateFrom"], "March");
  EXPECT_EQ(answer["filters"]["applied"]["createdDateTo"], "5/3/2026");
  (void)too_short;
  (void)split_char;
}

// The request has no device header, so a 400 instead of a 403 shows that the query is read before
// the guard. 4294967296 is one more than a 32-bit page number can hold.
TEST_F(ChequeJobRoutes, an_unreadable_query_is_refused_in_plain_text_before_the_guard) {
  for (const char* query : {"?page=1&page=2", "?pageSize=x", "?page=-1", "?page=", "?page=4294967296",
                            "?search=a&search=b", "?bankId=a&bankId=b", "?createdDateTo=a&createdDateTo=b"}) {
    auto res = host.fixture().get(std::string(JOBS) + query);  // no device header at all
    EXPECT_EQ(res.status, 400u) << query;
    EXPECT_NE(res.header("content-type").value_or("").find("text/plain"), std::string::npos) << query;
  }
  // Repeating a key is refused for the parameters the route knows; an unknown one may come twice.
  auto unknown_twice = host.call("GET", std::string(JOBS) + "?other=1&other=2");
  EXPECT_EQ(unknown_twice.status, 200u);
}

// The final count is read as the paired device and shows that the stranger's POST stored no job.
TEST_F(ChequeJobRoutes, every_route_runs_the_device_guard) {
  const std::vector<std::pair<std::string, std::string>> routes = {
      {"GET", JOBS}, {"POST", JOBS}, {"DELETE", JOBS}, {"GET", VOUCHERS}, {"POST", VOUCHERS}};
  for (const auto& [method, path] : routes) {
    auto request = method == "GET" ? HttpRequest::get(path) : HttpRequest::json(method, path, R"({"jobId":"x"})");
    auto res = host.fixture().request(request.header("X-Device-Id", "stranger"));
    EXPECT_EQ(res.status, 403u) << method << " " << path;
    EXPECT_EQ(res.json()["code"], "registration_invalid") << method << " " << path;
  }
  EXPECT_EQ(page()["pagination"]["total"], 0);
}

// Renaming the image URLs is a step of the list answers. A save returns the URL as it was sent,
// and the store keeps it, so the same record can be listed for callers that use different
// addresses.
TEST_F(ChequeJobRoutes, listed_jobs_and_vouchers_point_their_images_at_the_asked_host_but_saves_do_not) {
  const std::string key = "0d9c4a52-4c8e-4d0e-9a55-1b2c3d4e5f60.png";
  const std::string cloud = "https://cloud.example/assets/" + key;
  const json body = {{"bank", {{"id", "b1"}, {"name", "One"}, {"logoUrl", cloud}}},
                     {"template", {{"imageUrl", cloud}, {"originalImageUrl", "http://x/assets/a/b.png"}}}};
  EXPECT_EQ(save(body)["bank"]["logoUrl"], cloud);
  EXPECT_EQ(host.ok(host.call("POST", VOUCHERS, json{{"companyLogoUrl", cloud}}))["job"]["companyLogoUrl"],
            cloud);

  // The request is built by hand to carry the paired device together with a LAN address as its
  // Host.
  const auto from_lan = [&](const std::string& path) {
    return host.fixture().request(
        HttpRequest::get(path).header("Host", "192.168.1.20:3584").header("X-Device-Id", HOST_DEVICE));
  };
  const json job = from_lan(JOBS).json()["jobs"][0];
  EXPECT_EQ(job["bank"]["logoUrl"], "http://192.168.1.20:3584/assets/" + key);
  EXPECT_EQ(job["template"]["imageUrl"], "http://192.168.1.20:3584/assets/" + key);
  EXPECT_EQ(job["template"]["originalImageUrl"], "http://x/assets/a/b.png");
  EXPECT_EQ(from_lan(VOUCHERS).json()["jobs"][0]["companyLogoUrl"], "http://192.168.1.20:3584/assets/" + key);
  // Reads the store without the route, after the lists were served, to show that listing did not
  // write the renamed URL back.
  auto stored = db::list_resources(*host.fixture().database(), "cheque-job");
  ASSERT_TRUE(stored);
  EXPECT_EQ((*stored)[0]["bank"]["logoUrl"], cloud);
}

}  // namespace
}  // namespace vellumo::test
