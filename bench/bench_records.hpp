/*
 * Turns an integer index into JSON records and fills a database with them. The index alone decides
 * a record's content, so the same count gives the same data on each run, and remainders of the
 * index make payees, customers and banks repeat at known rates. Both record builders embed a bank
 * and a template made from the same remainder, and the loader calls both for each index and hands
 * the rows to the store in batches. A caller that wants further records with new ids carries on
 * from the count it loaded.
 */
#pragma once

// Records shaped as the page writes them, for the benchmarks that need a
// store under volume (list_bench.cpp, office_bench.cpp). Fixed workload, no
// randomness: a cheque job carries its bank and template snapshots (eight
// template fields) and twelve generated cheques, about 4.6 KB of JSON; a
// general cheque carries its bank, template and three payment details,
// about 2.9 KB. Every record has its own createdAt.

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "private_server/database/resource_store.hpp"

namespace vellumo::bench {

using Json = nlohmann::json;

// The loader writes this id into the account and the list benchmark sends it as X-Device-Id, so
// both must use the same value.
inline constexpr const char* DEVICE = "bench-device";

inline std::string two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Distinct for i from 0 to 483,839 (12 months of 28 days of 1,440 minutes); after that the month
// wraps to 01 and stamps repeat. Below that limit, text order is also index order.
inline std::string created_at(int i) {
  // One record a minute from 2024-01-01, as a host timestamp.
  const int minutes = i;
  const int day = minutes / 1440;
  // Months count 28 days, so each date exists in the calendar. For i = 1500, day is 1 and the hour
  // is 25 % 24, giving 2024-01-02T01:00; i = 40320 is day 28 and gives 2024-02-01T00:00.
  return "2024-" + two(1 + (day / 28) % 12) + "-" + two(1 + day % 28) + "T" + two((minutes / 60) % 24) + ":" +
         two(minutes % 60) + ":00.123+00:00";
}

inline Json bank(int b) {
  return {{"id", "bank-" + std::to_string(b)},
          {"name", "Bank " + std::to_string(b)},
          {"logoKey", "0d9c4a52-4c8e-4d0e-9a55-1b2c3d4e5f" + two(b) + ".png"},
          {"logoUrl", "http://127.0.0.1:3584/assets/0d9c4a52-4c8e-4d0e-9a55-1b2c3d4e5f" + two(b) + ".png"},
          {"source", "catalog"},
          {"createdAt", "2024-01-01T00:00:00+00:00"},
          {"updatedAt", "2024-01-01T00:00:00+00:00"}};
}

// Takes the same b as the bank builder, so that bankId names the bank embedded beside it.
inline Json cheque_template(int b) {
  Json fields = Json::array();
  for (const char* key : {"payee", "payee_line_2", "amount_words_line_1", "amount_words_line_2", "amount_numbers",
                          "date", "crossing", "memo"}) {
    // The braced list of string-led pairs becomes one JSON object, appended as a single array
    // element.
    fields.push_back({{"key", key}, {"label", key}, {"x", 0.125}, {"y", 0.3125}, {"width", 0.5},
                      {"height", 0.0625}, {"visible", true}, {"fontSize", 12}, {"caseMode", "upper"}});
  }
  const std::string image = "a1b2c3d4-1111-4222-8333-44445555" + two(b) + "66.png";
  return {{"id", "template-" + std::to_string(b)},
          {"bankId", "bank-" + std::to_string(b)},
          {"name", "Standard form " + std::to_string(b)},
          {"chequeWidthMm", 203.2},
          {"chequeHeightMm", 88.9},
          {"imageKey", image},
          {"imageUrl", "http://127.0.0.1:3584/assets/" + image},
          {"originalImageKey", image},
          {"originalImageUrl", "http://127.0.0.1:3584/assets/" + image},
          {"fields", fields},
          {"fontSize", 12},
          {"createdAt", "2024-01-01T00:00:00+00:00"},
          {"updatedAt", "2024-01-01T00:00:00+00:00"}};
}

// The job's totals agree with its parts: twelve cheques of 12,500.00 make the 150,000.00 below,
// and the printed ids name the first two cheques.
inline Json cheque_job(int i) {
  Json cheques = Json::array();
  for (int c = 0; c < 12; ++c) {
    // The middle part of the date runs from 01 to 12 with c, one step per cheque.
    cheques.push_back({{"id", "repeat-" + std::to_string(c)},
                       {"number", c + 1},
                       {"date", "01/" + two(1 + c) + "/2026"},
                       {"amount", "12,500.00"},
                       {"amountWordsLine1", "Twelve Thousand Five Hundred"},
                       {"amountWordsLine2", "Dirhams Only"},
                       {"payee", "Trading " + std::to_string(i % 100)},
                       {"crossing", "A/C Payee"},
                       {"memo", "Rent " + std::to_string(c + 1)}});
  }
  return {{"id", "job-" + std::to_string(i)},
          {"bank", bank(i % 7)},
          {"template", cheque_template(i % 7)},
          {"payee", "Trading " + std::to_string(i % 100)},
          {"crossing", "A/C Payee"},
          {"memo", "Annual rent"},
          {"currencyCode", "AED"},
          {"decimalPlaces", 2},
          {"amount", "150,000.00"},
          {"mode", "repeat"},
          {"frequency", "1m"},
          {"chequeCount", 12},
          {"startDate", "01/01/2026"},
          {"voucherNo", "PV-" + std::to_string(100000 + i)},
          {"customer", "Customer " + std::to_string(i % 997)},
          {"unit", "Unit " + std::to_string(i % 311)},
          {"contactNo", "+971 50 " + std::to_string(1000000 + i)},
          {"propertyRef", "PR-" + std::to_string(i % 53)},
          {"printedChequeIds", Json::array({"repeat-0", "repeat-1"})},
          {"chequeOverrides", Json::object()},
          {"chequePrintableFieldVisibility", Json::object()},
          {"cheques", cheques},
          {"createdAt", created_at(i)},
          {"updatedAt", created_at(i)}};
}

// Three details of 1,000.00 add up to the cheque's 3,000.00. Only the middle detail carries a
// number that varies with i, so a search on it has one place to match in each record.
inline Json general_cheque(int i) {
  Json details = Json::array();
  for (int d = 0; d < 3; ++d) {
    details.push_back({{"id", "row-" + std::to_string(d)},
                       {"docNo", "DOC-" + std::to_string(i) + "-" + std::to_string(d)},
                       {"date", "05/03/2026"},
                       {"refNo", "REF-" + std::to_string(d)},
                       {"description", d == 1 ? "Invoice " + std::to_string(i % 1000) : "Services"},
                       {"amount", "1,000.00"}});
  }
  static const char* statuses[] = {"Issued", "Received", "Delivered", "Honored", "Dishonored", "Canceled"};
  // Needs i of zero or more, since i % 6 indexes the status array. For i = 8 the bank is 1 and the
  // status is Delivered.
  return {{"id", "cheque-" + std::to_string(i)},
          {"chequebookId", "book-" + std::to_string(i % 20)},
          {"chequeNumber", 100000 + i},
          {"voucherNo", "PV-" + std::to_string(i)},
          {"bank", bank(i % 7)},
          {"template", cheque_template(i % 7)},
          {"payeeId", nullptr},
          {"payee", "Supplier " + std::to_string(i % 400)},
          {"payeeName", "Supplier " + std::to_string(i % 400)},
          {"crossing", "A/C Payee"},
          {"amount", "3,000.00"},
          {"memo", "Monthly services"},
          {"issueDate", "05/03/2026"},
          {"chequeDate", "10/03/2026"},
          {"status", statuses[i % 6]},
          {"paymentDetails", details},
          {"createdAt", created_at(i)},
          {"updatedAt", created_at(i)}};
}

// Stores `count` cheque jobs and as many general cheques, with an account
// whose device is DEVICE, then folds the write-ahead log into the file.
inline void load(db::PrivateDatabase& database, int count) {
  const Json account = {{"deviceId", DEVICE}, {"companyName", "Bench"}};
  constexpr int BATCH = 5000;
  // A count of 12,000 gives batches of 5,000, 5,000 and 2,000 indices, with two rows for each
  // index. A count of zero skips the loop, so no account is written either.
  for (int start = 0; start < count; start += BATCH) {
    std::vector<db::CatalogRow> rows;
    for (int i = start; i < std::min(count, start + BATCH); ++i) {
      Json job = cheque_job(i);
      // Braced initialisers are evaluated left to right, so the id is read before the job is moved
      // from.
      rows.push_back({"cheque-job", job["id"], std::move(job), std::nullopt});
      Json cheque = general_cheque(i);
      // Copied out first because the parent id comes after the moved cheque in the row below,
      // where the cheque could no longer be read.
      std::string book = cheque["chequebookId"];
      rows.push_back({"general-cheque", cheque["id"], std::move(cheque), book});
    }
    // Each batch passes the same account again. A failure ends the process, so callers have no
    // result to check.
    if (auto stored = db::store_catalog_import(database, account, rows); !stored) {
      std::cerr << "load: " << stored.error() << "\n";
      std::exit(1);
    }
  }
  // The file as a restarted host finds it: the write-ahead log folded in.
  auto folded = database.with_connection([](db::Connection& c) { return c.exec("PRAGMA wal_checkpoint(TRUNCATE)"); });
  if (!folded) {
    std::cerr << "checkpoint: " << folded.error() << "\n";
    std::exit(1);
  }
}

}  // namespace vellumo::bench
