// The paged lists keep a summary of every record between requests. These
// cases write to the store in every way it can change between two list
// requests, through the routes, the store and around it, and check that the
// next answer is the one a fresh read would give.

#include <algorithm>
#include <atomic>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "catalog_route_support.hpp"
#include "private_server/api/cheque_jobs.hpp"
#include "private_server/api/general_cheques.hpp"
#include "private_server/api/rules/asset_urls.hpp"
#include "private_server/api/rules/route_types.hpp"
#include "private_server/database/resource_store.hpp"
#include "private_server/database/sqlite.hpp"

namespace vellumo::test {
namespace {

using nlohmann::json;

constexpr const char* JOBS = "/api/app/cheque-jobs";
constexpr const char* CHEQUES = "/api/app/general-cheques";

class ListSummaries : public ::testing::Test {
 protected:
  json save_job(const json& body) { return host.ok(host.call("POST", JOBS, body))["job"]; }
  std::vector<std::string> jobs(const std::string& query = "") {
    return ids_of(host.ok(host.call("GET", std::string(JOBS) + "?pageSize=50" + query))["jobs"]);
  }
  json banks() { return host.ok(host.call("GET", JOBS))["filters"]["options"]["banks"]; }
  std::vector<std::string> cheques(const std::string& query = "") {
    return ids_of(host.ok(host.call("GET", std::string(CHEQUES) + "?pageSize=50" + query))["cheques"]);
  }
  void raw(const std::string& sql) {
    auto done = host.fixture().database()->with_connection([&](db::Connection& c) { return c.exec(sql); });
    ASSERT_TRUE(done) << done.error();
  }

  CatalogHost host;
};

TEST_F(ListSummaries, a_job_list_follows_saves_updates_and_deletes_between_requests) {
  save_job({{"id", "j1"},
            {"payee", "Harbour"},
            {"bank", {{"id", "b1"}, {"name", "Bank One"}}},
            {"createdAt", "2026-01-01T00:00:00.000+00:00"}});
  save_job({{"id", "j2"},
            {"payee", "Marina"},
            {"bank", {{"id", "b1"}, {"name", "Bank One"}}},
            {"createdAt", "2026-01-02T00:00:00.000+00:00"}});
  EXPECT_EQ(jobs(), (std::vector<std::string>{"j2", "j1"}));
  EXPECT_EQ(jobs("&search=HARBOUR"), std::vector<std::string>{"j1"});

  // A re-save without createdAt is stamped now: newest; its new texts are searched, its old ones not.
  save_job({{"jobId", "j1"}, {"payee", "Ocean"}, {"bank", {{"id", "b1"}, {"name", "Bank Renamed"}}}});
  EXPECT_EQ(jobs(), (std::vector<std::string>{"j1", "j2"}));
  EXPECT_TRUE(jobs("&search=harbour").empty());
  EXPECT_EQ(jobs("&search=ocean"), std::vector<std::string>{"j1"});
  EXPECT_EQ(banks(), json::parse(R"([{"id":"b1","name":"Bank Renamed"}])")) << "named by the newest update";

  save_job({{"id", "j3"}, {"bank", {{"id", "b2"}, {"name", "Alpha"}}}});
  host.ok(host.call("DELETE", JOBS, json{{"jobId", "j2"}}));
  EXPECT_EQ(jobs(), (std::vector<std::string>{"j3", "j1"}));
  EXPECT_EQ(banks(), json::parse(R"([{"id":"b2","name":"Alpha"},{"id":"b1","name":"Bank Renamed"}])"));
  EXPECT_EQ(host.ok(host.call("GET", std::string(JOBS) + "?pageSize=1&page=2"))["jobs"][0]["id"], "j1");
}

TEST_F(ListSummaries, a_cheque_list_follows_status_changes_and_deletes_under_its_filters) {
  for (const char* id : {"c1", "c2", "c3"}) {
    host.ok(host.call(
        "POST", CHEQUES,
        json{{"id", id}, {"chequebookId", "cb"}, {"status", "Issued"}, {"issueDate", "01/03/2026"}}));
  }
  EXPECT_EQ(cheques("&status=issued").size(), 3u);
  EXPECT_TRUE(cheques("&status=honored").empty());

  host.ok(host.call(
      "POST", CHEQUES,
      json{{"id", "c2"}, {"chequebookId", "cb"}, {"status", "Honored"}, {"issueDate", "28/02/2026"}}));
  host.ok(host.call("DELETE", CHEQUES, json{{"generalChequeId", "c3"}}));
  EXPECT_EQ(cheques("&status=issued"), std::vector<std::string>{"c1"});
  EXPECT_EQ(cheques("&status=HONORED"), std::vector<std::string>{"c2"});
  EXPECT_EQ(cheques("&issueDateFrom=2026-03-01"), std::vector<std::string>{"c1"});
}

TEST_F(ListSummaries, writes_around_the_routes_reach_the_next_answer) {
  save_job({{"id", "j1"}, {"payee", "Harbour"}});
  save_job({{"id", "j2"}, {"payee", "Marina"}});
  ASSERT_EQ(jobs().size(), 2u);

  // Another handle on the same file: another connection.
  {
    auto other = db::open_private_database(host.fixture().data_dir());
    ASSERT_TRUE(other) << other.error();
    ASSERT_TRUE(db::save_resource(**other, "cheque-job", "j9", std::nullopt,
                                  json{{"id", "j9"}, {"payee", "Elsewhere"}, {"createdAt", "2099-01-01"}}));
  }
  EXPECT_EQ(jobs(), (std::vector<std::string>{"j9", "j2", "j1"}));
  EXPECT_EQ(jobs("&search=elsewhere"), std::vector<std::string>{"j9"});

  // The store's own connection, outside the store's operations.
  raw("UPDATE private_resources SET payload_json = '{\"id\":\"j1\",\"payee\":\"Quay\"}' WHERE id = 'j1'");
  EXPECT_EQ(jobs("&search=quay"), std::vector<std::string>{"j1"});
  raw("UPDATE private_resources SET deleted_at = 1 WHERE id = 'j2'");
  EXPECT_EQ(jobs(), (std::vector<std::string>{"j9", "j1"})) << "a tombstone is no longer listed";
  raw("DELETE FROM private_resources");
  EXPECT_TRUE(jobs().empty());
}

TEST_F(ListSummaries, lists_prepared_at_start_answer_as_lists_that_were_not) {
  save_job({{"id", "j1"}, {"payee", "Harbour"}});
  host.ok(host.call("POST", CHEQUES, json{{"id", "c1"}, {"chequebookId", "cb"}, {"payee", "Harbour"}}));
  ASSERT_TRUE(api::prepare_cheque_job_list(*host.fixture().database()));
  ASSERT_TRUE(api::prepare_general_cheque_list(*host.fixture().database()));
  save_job({{"id", "j2"}, {"payee", "Harbour two"}});
  host.ok(host.call("POST", CHEQUES, json{{"id", "c2"}, {"chequebookId", "cb"}, {"payee", "Marina"}}));
  host.ok(host.call("DELETE", CHEQUES, json{{"generalChequeId", "c1"}}));
  EXPECT_EQ(jobs("&search=harbour"), (std::vector<std::string>{"j2", "j1"}));
  EXPECT_EQ(cheques(), std::vector<std::string>{"c2"});

  raw("UPDATE private_resources SET payload_json = '[' WHERE id = 'j1'");
  const auto prepared = api::prepare_cheque_job_list(*host.fixture().database());
  ASSERT_FALSE(prepared);
  EXPECT_NE(prepared.error().message.find("parse error"), std::string::npos) << prepared.error().message;
}

TEST_F(ListSummaries, a_list_larger_than_one_read_batch_answers_every_record_in_order) {
  // Ids in the opposite order of createdAt, so that the batches (by id)
  // and the list (by createdAt) disagree.
  constexpr int COUNT = 4096 * 2 + 30;
  std::vector<db::CatalogRow> rows;
  for (int i = 0; i < COUNT; ++i) {
    const std::string n = std::to_string(100000 + i);
    const std::string day = std::to_string(10 + i % 18);
    const std::string id = "j" + std::to_string(999999 - i);
    rows.push_back({"cheque-job", id,
                    json{{"id", id},
                         {"payee", i % 3 == 0 ? "Harbour" : "Marina"},
                         {"createdAt", "2026-01-" + day + "T00:00:00." + n.substr(3) + "+00:00"}},
                    std::nullopt});
  }
  auto account = db::read_host_account(*host.fixture().database());
  ASSERT_TRUE(account && *account);
  ASSERT_TRUE(db::store_catalog_import(*host.fixture().database(), **account, rows));
  const auto answer = host.ok(host.call("GET", std::string(JOBS) + "?pageSize=50&search=harbour"));
  EXPECT_EQ(answer["pagination"]["total"], (COUNT + 2) / 3);

  std::vector<std::pair<std::string, std::string>> model;  // createdAt, id of the Harbour jobs
  for (int i = 0; i < COUNT; i += 3) model.emplace_back(rows[i].record["createdAt"], rows[i].id);
  std::sort(model.begin(), model.end(), std::greater<>());
  std::vector<std::string> expected;
  for (std::size_t k = 0; k < 50; ++k) expected.push_back(model[k].second);
  EXPECT_EQ(ids_of(answer["jobs"]), expected);
}

TEST_F(ListSummaries, a_stored_text_that_does_not_parse_fails_the_list_until_it_is_mended) {
  save_job({{"id", "j1"}, {"payee", "Harbour"}});
  ASSERT_EQ(jobs().size(), 1u);
  raw("UPDATE private_resources SET payload_json = '{\"id\":' WHERE id = 'j1'");
  const auto broken = host.call("GET", JOBS);
  EXPECT_EQ(broken.status, 500u);
  EXPECT_NE(broken.body.find("parse error"), std::string::npos) << broken.body;
  EXPECT_EQ(host.call("GET", JOBS).status, 500u) << "still broken: not served from an old summary";
  raw("UPDATE private_resources SET payload_json = '{\"id\":\"j1\"}' WHERE id = 'j1'");
  EXPECT_EQ(jobs(), std::vector<std::string>{"j1"});
}

// The answer's model: the page's records read back from the store and
// parsed, their image URLs pointed at the asker, in the answer the host
// gave (its order and numbers, which other cases check), encoded as every
// JSON answer is. The host's answer must be those bytes exactly.
std::string page_model(const CatalogHost& host, const std::string& type, const std::string& list_key,
                       const std::string& body, const std::string& asker) {
  json answer = json::parse(body);
  json records = json::array();
  for (const auto& id : ids_of(answer[list_key])) {
    auto record = host.stored(type, id);
    EXPECT_TRUE(record) << id;
    if (record) records.push_back(*record);
  }
  api::Headers headers;
  headers.add("Host", asker);
  api::rewrite_asset_urls(records, headers);
  answer[list_key] = records;
  return api::encode_answer(answer);
}

TEST_F(ListSummaries, a_page_answers_the_bytes_that_parsing_and_encoding_its_stored_records_give) {
  const std::string asker = "192.168.1.20:3584";
  const std::string key = "0f8c2b1e-3a4d-4c5e-9f60-718293a4b5c6.png";
  const json bank = {{"id", "b1"}, {"name", "بنك الخليج"}, {"logoUrl", "http://127.0.0.1:3584/assets/" + key}};
  const json varied = {
      {"payee", "Ünïcødé 😀 \u2028"},
      {"memo", "\"quoted\" \\ back\tslash\n\x01"},
      {"numbers", {{"big", 18446744073709551615ull}, {"small", -9223372036854775807ll - 1}, {"float", 0.1},
                   {"tiny", 5e-324}, {"huge", 1.7976931348623157e308}, {"width", 203.2}, {"minus", -0.0}}},
      {"template", {{"imageUrl", "/assets/" + key}, {"fields", json::array({{{"x", 0.125}, {"y", 1e-7}}})}}},
      {"deep", {{"a", {{"b", {{"c", json::array({json::object(), json::array(), nullptr, true})}}}}}}}};
  for (int i = 0; i < 6; ++i) {
    json job = varied;
    job["id"] = "j" + std::to_string(i);
    job["bank"] = bank;
    job["createdAt"] = "2026-01-0" + std::to_string(1 + i) + "T00:00:00.000+00:00";
    save_job(job);
    json cheque = varied;
    cheque["id"] = "c" + std::to_string(i);
    cheque["chequebookId"] = "cb";
    cheque["bank"] = bank;
    cheque["createdAt"] = job["createdAt"];
    host.ok(host.call("POST", CHEQUES, cheque));
  }
  // Rows in forms the host's encoder does not write (an older program's, or
  // edited by hand): spaces, keys out of order or twice, "1.50", a \u
  // escape of a letter, an escaped "/".
  const std::string url = "http:\\/\\/127.0.0.1:3584\\/assets\\/" + key;
  for (const char* type : {"cheque-job", "general-cheque"}) {
    const std::string id = std::string(type) == "cheque-job" ? "j" : "c";
    raw("UPDATE private_resources SET payload_json = '{ \"id\": \"" + id + "1\", \"createdAt\": " +
        "\"2026-01-02T00:00:00.000+00:00\", \"amount\": 1.50, \"chequebookId\": \"cb\" }' WHERE id = '" + id + "1'");
    raw("UPDATE private_resources SET payload_json = '{\"payee\":\"\\u0041\\u00e9\",\"id\":\"" + id +
        "3\",\"logoUrl\":\"" + url + "\",\"createdAt\":\"2026-01-04T00:00:00.000+00:00\",\"payee\":\"twice\"," +
        "\"chequebookId\":\"cb\"}' WHERE id = '" + id + "3'");
  }

  for (const auto& [type, path, list_key] : {std::tuple<std::string, std::string, std::string>{"cheque-job", JOBS, "jobs"},
                                             {"general-cheque", CHEQUES, "cheques"}}) {
    for (const std::string query : {"?pageSize=50", "?pageSize=4&page=2", "?search=%C3%BCn%C3%AFc", "?page=9"}) {
      const auto res = host.call("GET", path + query, std::string(), asker);
      ASSERT_EQ(res.status, 200u) << res.body;
      EXPECT_EQ(res.body, page_model(host, type, list_key, res.body, asker)) << path << query;
    }
    EXPECT_EQ(host.ok(host.call("GET", path + "?pageSize=50"))[list_key].size(), 6u);
  }
}

// The simple model: a fresh read of the store, ordered as the list orders.
std::vector<std::string> fresh_job_ids(db::PrivateDatabase& database) {
  auto stored = db::list_resources(database, "cheque-job");
  EXPECT_TRUE(stored) << stored.error();
  if (!stored) return {};
  std::stable_sort(stored->begin(), stored->end(), [](const json& a, const json& b) {
    const auto text = [](const json& r) {
      return r.contains("createdAt") && r["createdAt"].is_string() ? r["createdAt"].get<std::string>() : "";
    };
    return text(a) > text(b);
  });
  return ids_of(json(*stored));
}

TEST_F(ListSummaries, after_each_of_a_long_run_of_mixed_writes_the_list_equals_a_fresh_read) {
  std::mt19937 random(20261216);  // fixed: a failure replays
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  auto other = db::open_private_database(host.fixture().data_dir());
  ASSERT_TRUE(other) << other.error();
  for (int step = 0; step < 150; ++step) {
    const std::string id = "j" + std::to_string(pick(30));
    const std::string created = "2026-01-" + std::to_string(10 + pick(3));  // many equal createdAt texts
    switch (pick(6)) {
      case 0:  // a save through the route, createdAt as the page sends it
        save_job({{"id", id}, {"createdAt", created}, {"payee", "P" + std::to_string(step)}});
        break;
      case 1:  // a re-save without createdAt: stamped now
        save_job({{"jobId", id}, {"payee", "Q" + std::to_string(step)}});
        break;
      case 2:
        host.ok(host.call("DELETE", JOBS, json{{"jobId", id}}));
        break;
      case 3:  // another connection
        ASSERT_TRUE(db::save_resource(**other, "cheque-job", id, std::nullopt,
                                      json{{"id", id}, {"createdAt", created}}));
        break;
      case 4:
        raw("UPDATE private_resources SET deleted_at = 1 WHERE resource_type = 'cheque-job' AND id = '" + id +
            "'");
        break;
      default:  // another type: nothing of the jobs changes
        host.ok(host.call("POST", CHEQUES, json{{"id", id}, {"chequebookId", "cb"}}));
        break;
    }
    if (pick(3) == 0) continue;  // several writes between two lists, too
    ASSERT_EQ(jobs(), fresh_job_ids(*host.fixture().database())) << "after step " << step;
  }
}

TEST_F(ListSummaries, lists_read_while_other_requests_save_answer_what_the_store_holds_afterwards) {
  constexpr int WRITERS = 3, SAVES = 40;
  std::atomic<bool> failed{false};
  std::vector<std::thread> threads;
  for (int w = 0; w < WRITERS; ++w) {
    threads.emplace_back([&, w] {
      for (int i = 0; i < SAVES; ++i) {
        const std::string id = "w" + std::to_string(w) + "-" + std::to_string(i % 10);
        if (host.call("POST", JOBS, json{{"id", id}, {"payee", "P" + std::to_string(i)}}.dump()).status !=
            200) {
          failed = true;
        }
      }
    });
  }
  threads.emplace_back([&] {
    for (int i = 0; i < 30; ++i) {
      if (host.call("GET", std::string(JOBS) + "?search=p1").status != 200) failed = true;
    }
  });
  for (auto& t : threads) t.join();
  EXPECT_FALSE(failed);

  // What a fresh read of the store says, in the list's order.
  auto stored = db::list_resources(*host.fixture().database(), "cheque-job");
  ASSERT_TRUE(stored) << stored.error();
  std::stable_sort(stored->begin(), stored->end(), [](const json& a, const json& b) {
    return a.value("createdAt", "") > b.value("createdAt", "");
  });
  std::vector<std::string> expected = ids_of(json(*stored));
  EXPECT_EQ(expected.size(), static_cast<std::size_t>(WRITERS * 10));
  EXPECT_EQ(jobs(), expected);
}

// The simple model of the bank options: from a fresh read of the store (most
// recently updated first), the first job per bank id whose bank holds a text
// id and a text name, then ordered by name, equal names in that order.
json fresh_bank_options(db::PrivateDatabase& database) {
  auto stored = db::list_resources(database, "cheque-job");
  EXPECT_TRUE(stored) << stored.error();
  if (!stored) return json();
  std::vector<json> options;
  std::set<std::string> seen;
  for (const json& job : *stored) {
    if (!job.contains("bank") || !job["bank"].is_object()) continue;
    const json& bank = job["bank"];
    if (!bank.contains("id") || !bank["id"].is_string() || !bank.contains("name") || !bank["name"].is_string()) {
      continue;
    }
    if (seen.insert(bank["id"].get<std::string>()).second) options.push_back({{"id", bank["id"]}, {"name", bank["name"]}});
  }
  std::stable_sort(options.begin(), options.end(), [](const json& a, const json& b) {
    return a["name"].get<std::string>() < b["name"].get<std::string>();
  });
  return json(options);
}

TEST_F(ListSummaries, bank_options_and_unfiltered_pages_follow_every_kind_of_write_as_a_fresh_read_gives_them) {
  std::mt19937 random(20261217);  // fixed: a failure replays
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  // Names that tie, and names that differ only in the case of their first letter.
  const std::vector<json> names = {"Alpha", "alpha", "Bank", "Bank", "Zenith", 7, nullptr};
  auto other = db::open_private_database(host.fixture().data_dir());
  ASSERT_TRUE(other) << other.error();
  for (int step = 0; step < 200; ++step) {
    const std::string id = "j" + std::to_string(pick(20));
    const std::string created = "2026-01-" + std::to_string(10 + pick(3));  // many equal createdAt texts
    // A bank a save may bring: known or new ids, renamed, unnamed, or none at all.
    json job = {{"id", id}, {"createdAt", created}};
    switch (pick(5)) {
      case 0:
        break;
      case 1:
        job["bank"] = {{"id", "b" + std::to_string(step)}, {"name", "New " + std::to_string(step)}};
        break;
      default:
        job["bank"] = {{"id", "b" + std::to_string(pick(4))}, {"name", names[pick(static_cast<int>(names.size()))]}};
        break;
    }
    switch (pick(7)) {
      case 0:
      case 1:  // a save through the route, createdAt as the page sends it
        save_job(job);
        break;
      case 5:  // around the store: the job becomes one of the least recently updated
        raw("UPDATE private_resources SET updated_at = " + std::to_string(1 + pick(5)) +
            " WHERE resource_type = 'cheque-job' AND id = '" + id + "'");
        break;
      case 2:  // a re-save without createdAt: stamped now, newest
        job.erase("createdAt");
        job.erase("id");
        job["jobId"] = id;
        save_job(job);
        break;
      case 3:
        host.ok(host.call("DELETE", JOBS, json{{"jobId", id}}));
        break;
      case 4:  // another connection
        ASSERT_TRUE(db::save_resource(**other, "cheque-job", id, std::nullopt, job));
        break;
      default:
        raw("UPDATE private_resources SET deleted_at = 1 WHERE resource_type = 'cheque-job' AND id = '" + id + "'");
        break;
    }
    if (pick(3) == 0) continue;  // several writes between two lists, too
    ASSERT_EQ(banks(), fresh_bank_options(*host.fixture().database())) << "after step " << step;
    // Pages of 3 laid end to end give the whole order, ties included.
    const auto expected = fresh_job_ids(*host.fixture().database());
    std::vector<std::string> paged;
    for (std::size_t page = 1; page <= (expected.size() + 2) / 3 + 1; ++page) {
      const auto answer = host.ok(host.call("GET", std::string(JOBS) + "?pageSize=3&page=" + std::to_string(page)));
      ASSERT_EQ(answer["pagination"]["total"], expected.size());
      for (const auto& id : ids_of(answer["jobs"])) paged.push_back(id);
    }
    ASSERT_EQ(paged, expected) << "after step " << step;
  }
}

TEST_F(ListSummaries, an_unfiltered_cheque_list_and_its_filtered_lists_agree_with_a_fresh_read) {
  std::mt19937 random(20261218);
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int step = 0; step < 80; ++step) {
    const std::string id = "c" + std::to_string(pick(15));
    if (pick(4) == 0) {
      host.ok(host.call("DELETE", CHEQUES, json{{"generalChequeId", id}}));
    } else {
      json cheque = {{"id", id}, {"chequebookId", "cb" + std::to_string(pick(2))}, {"status", pick(2) ? "Issued" : "Honored"}};
      if (pick(2)) cheque["createdAt"] = "2026-02-0" + std::to_string(1 + pick(2));
      host.ok(host.call("POST", CHEQUES, cheque));
    }
    auto stored = db::list_resources(*host.fixture().database(), "general-cheque");
    ASSERT_TRUE(stored) << stored.error();
    std::stable_sort(stored->begin(), stored->end(), [](const json& a, const json& b) {
      return a.value("createdAt", "") > b.value("createdAt", "");
    });
    std::vector<std::string> all, in_cb1;
    for (const json& c : *stored) {
      all.push_back(c["id"]);
      if (c["chequebookId"] == "cb1") in_cb1.push_back(c["id"]);
    }
    ASSERT_EQ(cheques(), all) << "after step " << step;
    ASSERT_EQ(cheques("&chequebookId=cb1"), in_cb1) << "after step " << step;
  }
}

}  // namespace
}  // namespace vellumo::test
