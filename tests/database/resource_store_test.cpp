// The resource store against a real database file: what each operation puts
// into the rows, what reads answer, and what a failure leaves behind.

#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "database_fixture.hpp"
#include "private_server/database/resource_store.hpp"
#include "private_server/database/store_steps.hpp"

namespace vellumo::db {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using testing::exec_raw;
using testing::query_column;
using testing::query_int;

// A string that is not UTF-8: nlohmann's dump() refuses it (type_error.316).
const std::string INVALID_UTF8 = "\xff\xfe";

// Gives each test its own directory, database and clock. The helpers work from two sides: save and
// ids_of go through the store, while all_rows and row_text query the file by its path, so a test
// can compare what the store answers with what the rows really hold. Tests move time by assigning
// to now before the next write.
class ResourceStore : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock lambda captures the fixture and reads now at each call, so a later assignment
    // takes effect without reopening. If the opening fails, the fatal assertion keeps googletest
    // from running the test body, which would otherwise use an empty handle.
    auto opened = open_private_database(tmp.path(), [this] { return now; });
    ASSERT_TRUE(opened) << opened.error();
    db = std::move(*opened);
  }

  // A failed assertion here leaves only this helper, not the calling test, which goes on with the
  // record unsaved and is already marked as failed.
  void save(std::string_view type, std::string_view id, std::optional<std::string_view> parent, const Json& record) {
    auto saved = save_resource(*db, type, id, parent, record);
    ASSERT_TRUE(saved) << saved.error();
  }

  // Returns the ids in the order the store lists them, so callers can check order as well as
  // content. It uses EXPECT because a fatal assertion cannot stand in a function that returns a
  // value; a failed list therefore gives an empty vector plus a recorded failure. Every listed
  // record must carry a text "id", or at() or get() throws.
  std::vector<std::string> ids_of(std::string_view type, std::optional<std::string_view> parent = std::nullopt) {
    auto listed = list_resources(*db, type, parent);
    EXPECT_TRUE(listed) << listed.error();
    std::vector<std::string> ids;
    if (listed) {
      for (const Json& record : *listed) ids.push_back(record.at("id").get<std::string>());
    }
    return ids;
  }

  // Every stored row as "type/id", sorted.
  std::vector<std::string> all_rows() {
    // Sorting by the two columns, not by the joined text, puts "template" rows before
    // "template-override" rows. Joined, the order would turn round, since '-' comes before '/' in
    // ASCII.
    return query_column(tmp.path(),
                        "SELECT resource_type || '/' || id FROM private_resources ORDER BY resource_type, id");
  }

  // Joins the bookkeeping columns into one line: parent, revision, sync state, creation time,
  // update time, origin device, deletion time. A null becomes "-", because in SQL a single null
  // would turn the whole joined text into null. A first save at 1000 without a parent reads "- 1
  // pending 1000 1000 - -". The type and id are pasted into the query, so pass only values without
  // a quote.
  std::string row_text(std::string_view type, std::string_view id) {
    auto rows = query_column(tmp.path(),
                             "SELECT COALESCE(parent_id, '-') || ' ' || revision || ' ' || sync_state || ' ' || "
                             "created_at || ' ' || updated_at || ' ' || COALESCE(origin_device_id, '-') || ' ' || "
                             "COALESCE(deleted_at, '-') FROM private_resources WHERE resource_type = '" +
                                 std::string(type) + "' AND id = '" + std::string(id) + "'");
    // Any count other than one comes back as text such as "<0 rows>", so a failed comparison shows
    // how many rows were found.
    return rows.size() == 1 ? rows[0] : "<" + std::to_string(rows.size()) + " rows>";
  }

  // Members are destroyed in reverse order: the database handle goes first, before the clock value
  // its lambda reads and before the directory that holds its file. Keep db last.
  testing::TempDir tmp;
  std::int64_t now = 1'000;
  DatabaseHandle db;
};

TEST_F(ResourceStore, every_typed_operation_refuses_a_type_outside_the_eleven_and_touches_nothing) {
  save("bank", "b1", std::nullopt, Json{{"id", "b1"}});
  // Each entry reads error() without checking for failure first, so it may be run only with a type
  // that the store refuses.
  const std::vector<std::pair<const char*, std::function<std::string(std::string_view)>>> operations = {
      {"get", [&](std::string_view t) { return get_resource(*db, t, "b1").error().message; }},
      {"list", [&](std::string_view t) { return list_resources(*db, t).error().message; }},
      {"list by parent", [&](std::string_view t) { return list_resources(*db, t, "p").error().message; }},
      {"save", [&](std::string_view t) { return save_resource(*db, t, "b1", std::nullopt, Json::object()).error().message; }},
      {"delete", [&](std::string_view t) { return delete_resource(*db, t, "b1").error().message; }},
      {"import",
       [&](std::string_view t) {
         return store_catalog_import(*db, Json::object(), {{std::string(t), "b1", Json::object(), std::nullopt}})
             .error().message;
       }},
  };
  for (const auto& [name, run] : operations) {
    // Near misses of real names: a plural, a capital, nothing at all, a trailing space, and an
    // underscore in place of the hyphen. They show that a type must match exactly, with no
    // trimming or change of case.
    for (std::string_view type : {"banks", "Bank", "", "bank ", "template_override"}) {
      EXPECT_EQ(run(type), "Unknown private resource type: " + std::string(type)) << name << " '" << type << "'";
    }
  }
  EXPECT_THAT(all_rows(), ElementsAre("bank/b1"));
  // Revision 1 and time 1000 show that no refused save reached the row, though "Bank" and "bank "
  // were tried with its id.
  EXPECT_EQ(row_text("bank", "b1"), "- 1 pending 1000 1000 - -");
}

TEST_F(ResourceStore, a_record_never_saved_reads_as_none) {
  auto got = get_resource(*db, "bank", "missing");
  ASSERT_TRUE(got) << got.error();
  // The outer result tells whether the read worked, the inner optional whether there is a record.
  // A missing one is a success with an empty optional, not an error.
  EXPECT_FALSE(got->has_value());
  auto listed = list_resources(*db, "payee");
  ASSERT_TRUE(listed) << listed.error();
  EXPECT_THAT(*listed, IsEmpty());
}

TEST_F(ResourceStore, three_saves_give_revision_3_and_keep_the_first_creation_time) {
  save("payee", "p1", std::nullopt, Json{{"id", "p1"}, {"name", "One"}});
  now = 2'000;
  save("payee", "p1", std::nullopt, Json{{"id", "p1"}, {"name", "Two"}});
  now = 3'000;
  save("payee", "p1", std::nullopt, Json{{"id", "p1"}, {"name", "Three"}});

  EXPECT_THAT(all_rows(), ElementsAre("payee/p1"));
  // Each save adds one to the revision and sets the update time to the clock, 3000 at the last,
  // while the creation time stays at the first save's 1000.
  EXPECT_EQ(row_text("payee", "p1"), "- 3 pending 1000 3000 - -");
  auto got = get_resource(*db, "payee", "p1");
  ASSERT_TRUE(got && got->has_value());
  EXPECT_EQ(**got, Json({{"id", "p1"}, {"name", "Three"}}));
}

TEST_F(ResourceStore, a_save_replaces_the_parent_and_revives_a_tombstoned_row) {
  save("template", "t1", "b1", Json{{"id", "t1"}});
  EXPECT_THAT(ids_of("template", "b1"), ElementsAre("t1"));
  now = 2'000;
  save("template", "t1", std::nullopt, Json{{"id", "t1"}});
  // Saving without a parent clears the old one instead of keeping it, so the row leaves the list
  // of b1 but stays in the list without a parent filter.
  EXPECT_EQ(row_text("template", "t1"), "- 2 pending 1000 2000 - -");
  EXPECT_THAT(ids_of("template", "b1"), IsEmpty());
  EXPECT_THAT(ids_of("template"), ElementsAre("t1"));

  // A tombstone (which only a synchroniser could set) hides the row; the next
  // save clears it.
  exec_raw(tmp.path(), "UPDATE private_resources SET deleted_at = 5, sync_state = 'synced', origin_device_id = 'd'");
  auto hidden = get_resource(*db, "template", "t1");
  ASSERT_TRUE(hidden);
  EXPECT_FALSE(hidden->has_value());
  EXPECT_THAT(ids_of("template"), IsEmpty());
  now = 3'000;
  save("template", "t1", "b2", Json{{"id", "t1"}});
  // The revision goes from 2 to 3, so the hidden row was updated and not inserted anew; its
  // creation time of 1000 also survives. The save turns the sync state back to pending and clears
  // the deletion time, but leaves the origin device 'd' in place.
  EXPECT_EQ(row_text("template", "t1"), "b2 3 pending 1000 3000 d -");
  EXPECT_THAT(ids_of("template", "b2"), ElementsAre("t1"));
}

TEST_F(ResourceStore, a_record_over_one_mib_of_json_is_refused_and_the_stored_one_kept) {
  // {"n":"…"} is 8 bytes around the text.
  auto record_of = [](std::size_t json_bytes) { return Json{{"n", std::string(json_bytes - 8, 'x')}}; };
  save("payee", "p1", std::nullopt, record_of(100));
  // The limit itself still fits: 8 bytes of frame and MAX_RECORD_JSON_BYTES - 8 letters make
  // exactly the maximum. The loop below starts one byte above it.
  save("payee", "p2", std::nullopt, record_of(MAX_RECORD_JSON_BYTES));
  for (std::size_t size : {MAX_RECORD_JSON_BYTES + 1, 10 * MAX_RECORD_JSON_BYTES}) {
    auto saved = save_resource(*db, "payee", "p1", std::nullopt, record_of(size));
    ASSERT_FALSE(saved) << size;
    EXPECT_EQ(saved.error().category, Errc::too_large);
    EXPECT_EQ(saved.error().message, RECORD_TOO_LARGE);
  }
  // The first star opens the result, the second the optional inside it. The refused saves went to
  // p1, so its 100-byte record and revision 1 must be unchanged.
  EXPECT_EQ(**get_resource(*db, "payee", "p1"), record_of(100));
  EXPECT_EQ(row_text("payee", "p1"), "- 1 pending 1000 1000 - -");
}

TEST_F(ResourceStore, payloads_are_stored_as_compact_json_with_keys_in_byte_order) {
  Json record = Json::parse(R"({ "b": 1, "a": { "d": [1, { "z": true, "y": null }], "c": "é" }, "B": 2.5, "": [] })");
  save("bank", "b1", std::nullopt, record);
  EXPECT_THAT(query_column(tmp.path(), "SELECT payload_json FROM private_resources"),
              ElementsAre(R"({"":[],"B":2.5,"a":{"c":"é","d":[1,{"y":null,"z":true}]},"b":1})"));
  auto got = get_resource(*db, "bank", "b1");
  ASSERT_TRUE(got && got->has_value());
  EXPECT_EQ(**got, record);
}

TEST_F(ResourceStore, ids_are_bound_as_given_including_empty_and_quoting_characters) {
  // The length of 3 is needed: without it the string would end at the NUL and the id would be just
  // "a". The quoted ids would break or change a statement that had them pasted into its text.
  for (std::string id : {std::string(""), std::string("it's"), std::string("a\0b", 3), std::string("x' OR '1'='1")}) {
    save("payee", id, std::nullopt, Json{{"id", id}});
    auto got = get_resource(*db, "payee", id);
    ASSERT_TRUE(got && got->has_value()) << id;
    EXPECT_EQ((**got).at("id"), id);
  }
  // Four ids make four rows, so none was taken for another and overwrote it.
  EXPECT_EQ(query_int(tmp.path(), "SELECT COUNT(*) FROM private_resources"), 4);
  auto other = get_resource(*db, "payee", "a");
  ASSERT_TRUE(other);
  EXPECT_FALSE(other->has_value()) << "an id with a NUL byte must not be cut at it";
}

TEST_F(ResourceStore, lists_come_newest_save_first_and_ties_in_one_millisecond_stay_in_a_fixed_order) {
  // The clock runs 10, 30, 20, so the time order differs from the order of insertion. A list
  // sorted by insertion alone would put "mid" ahead of "new" and fail.
  now = 10;
  save("template", "old", "b1", Json{{"id", "old"}});
  now = 30;
  save("template", "new", "b1", Json{{"id", "new"}});
  now = 20;
  save("template", "mid", "b1", Json{{"id", "mid"}});
  save("template", "other-bank", "b2", Json{{"id", "other-bank"}});
  save("template", "no-bank", std::nullopt, Json{{"id", "no-bank"}});
  // Three saves within one millisecond: the later insert lists first.
  now = 40;
  save("bank", "x", std::nullopt, Json{{"id", "x"}});
  save("bank", "y", std::nullopt, Json{{"id", "y"}});
  save("bank", "z", std::nullopt, Json{{"id", "z"}});

  EXPECT_THAT(ids_of("template", "b1"), ElementsAre("new", "mid", "old"));
  EXPECT_THAT(ids_of("template", "b2"), ElementsAre("other-bank"));
  EXPECT_THAT(ids_of("template", "b3"), IsEmpty());
  // "mid", "other-bank" and "no-bank" share time 20 and come out in reverse order of insertion,
  // between "new" at 30 and "old" at 10. Without a parent filter, rows of every bank and of none
  // are listed.
  EXPECT_THAT(ids_of("template"), ElementsAre("new", "no-bank", "other-bank", "mid", "old"));
  EXPECT_THAT(ids_of("bank"), ElementsAre("z", "y", "x"));
  // An update moves a row to the front.
  now = 41;
  save("bank", "x", std::nullopt, Json{{"id", "x"}});
  // Only x has the new time 41. The other two are still tied at 40 and keep their order, z before
  // y.
  EXPECT_THAT(ids_of("bank"), ElementsAre("x", "z", "y"));
}

TEST_F(ResourceStore, a_delete_removes_one_row_and_succeeds_when_there_is_none) {
  save("payee", "p1", std::nullopt, Json{{"id", "p1"}});
  save("payee", "p2", std::nullopt, Json{{"id", "p2"}});
  save("bank", "p1", std::nullopt, Json{{"id", "p1"}});
  EXPECT_TRUE(delete_resource(*db, "payee", "p1"));
  // The second delete finds no row and still succeeds, so a caller may repeat a delete without
  // checking first.
  EXPECT_TRUE(delete_resource(*db, "payee", "p1"));
  EXPECT_TRUE(delete_resource(*db, "payee", "never-saved"));
  // The bank with the id "p1" stays: a row is named by type and id together.
  EXPECT_THAT(all_rows(), ElementsAre("bank/p1", "payee/p2"));
}

TEST_F(ResourceStore, a_bank_cascade_removes_exactly_the_banks_templates_and_their_overrides) {
  // The rows around b1 mark the edges of the cascade: a second bank with its own template, a
  // template without a bank, and a payee whose id is also "b1". Overrides have no parent here;
  // they belong to a template by having the same id.
  save("bank", "b1", std::nullopt, Json{{"id", "b1"}});
  save("bank", "b2", std::nullopt, Json{{"id", "b2"}});
  save("template", "t1", "b1", Json{{"id", "t1"}});
  save("template", "t2", "b1", Json{{"id", "t2"}});
  save("template", "t3", "b2", Json{{"id", "t3"}});
  save("template", "t4", std::nullopt, Json{{"id", "t4"}});
  save("template", "gone", "b1", Json{{"id", "gone"}});
  save("template-override", "t1", std::nullopt, Json{{"id", "t1"}});
  save("template-override", "t3", std::nullopt, Json{{"id", "t3"}});
  save("template-override", "gone", std::nullopt, Json{{"id", "gone"}});
  save("payee", "b1", std::nullopt, Json{{"id", "b1"}});
  exec_raw(tmp.path(), "UPDATE private_resources SET deleted_at = 1 WHERE resource_type = 'template' AND id = 'gone'");

  auto done = delete_bank_cascade(*db, "b1");
  ASSERT_TRUE(done) << done.error();
  // "gone" and its override have left as well, though its tombstone hides it from reads. A cascade
  // that looked for templates the way a list does would leave both behind.
  EXPECT_THAT(all_rows(), ElementsAre("bank/b2", "payee/b1", "template/t3", "template/t4", "template-override/t3"));

  EXPECT_TRUE(delete_bank_cascade(*db, "b2"));
  // t4 has no parent, so no bank's cascade reaches it.
  EXPECT_THAT(all_rows(), ElementsAre("payee/b1", "template/t4"));
  // A bank without templates, and one that was never saved, still succeed.
  save("bank", "b3", std::nullopt, Json{{"id", "b3"}});
  EXPECT_TRUE(delete_bank_cascade(*db, "b3"));
  EXPECT_TRUE(delete_bank_cascade(*db, "never-saved"));
  EXPECT_THAT(all_rows(), ElementsAre("payee/b1", "template/t4"));
}

TEST_F(ResourceStore, a_template_cascade_removes_the_template_and_its_override_only) {
  save("template", "t1", "b1", Json{{"id", "t1"}});
  save("template", "t2", "b1", Json{{"id", "t2"}});
  save("template-override", "t1", std::nullopt, Json{{"id", "t1"}});
  save("template-override", "t2", std::nullopt, Json{{"id", "t2"}});
  ASSERT_TRUE(delete_template_cascade(*db, "t1"));
  // t2 has the same bank as t1 and keeps both its row and its override, so the cascade goes by the
  // template's id and not by its parent.
  EXPECT_THAT(all_rows(), ElementsAre("template/t2", "template-override/t2"));
  EXPECT_TRUE(delete_template_cascade(*db, "never-saved"));
}

TEST_F(ResourceStore, a_cascade_that_fails_midway_leaves_everything_in_place) {
  save("bank", "b1", std::nullopt, Json{{"id", "b1"}});
  save("template", "t1", "b1", Json{{"id", "t1"}});
  save("template-override", "t1", std::nullopt, Json{{"id", "t1"}});
  // The last delete of each cascade fails, after the earlier ones succeeded.
  exec_raw(tmp.path(),
           "CREATE TRIGGER refuse BEFORE DELETE ON private_resources "
           "WHEN old.resource_type IN ('bank', 'template-override') "
           "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END;");
  // Taken after the trigger is set and before any cascade, so both failed attempts are measured
  // against the same three rows.
  const auto before = all_rows();

  auto bank = delete_bank_cascade(*db, "b1");
  ASSERT_FALSE(bank);
  // The text raised by the trigger reaches the caller unchanged, which also proves that the
  // cascade failed for this reason and no other.
  EXPECT_EQ(bank.error().message, "refused by the test");
  EXPECT_EQ(all_rows(), before);
  auto tmpl = delete_template_cascade(*db, "t1");
  ASSERT_FALSE(tmpl);
  EXPECT_EQ(tmpl.error().message, "refused by the test");
  EXPECT_EQ(all_rows(), before);

  // The connection is out of the transaction: the next operations work.
  exec_raw(tmp.path(), "DROP TRIGGER refuse");
  // The same call on the same handle now succeeds. Had a failed cascade left its transaction open,
  // the next one could not begin its own.
  EXPECT_TRUE(delete_bank_cascade(*db, "b1"));
  EXPECT_THAT(all_rows(), IsEmpty());
}

TEST_F(ResourceStore, a_corrupt_payload_fails_get_and_list_of_its_type_but_not_its_delete) {
  save("payee", "good", std::nullopt, Json{{"id", "good"}});
  save("payee", "bad", std::nullopt, Json{{"id", "bad"}});
  save("bank", "b1", std::nullopt, Json{{"id", "b1"}});
  exec_raw(tmp.path(), "UPDATE private_resources SET payload_json = '{\"id\": \"bad\"' WHERE id = 'bad'");

  auto got = get_resource(*db, "payee", "bad");
  ASSERT_FALSE(got);
  // The damaged text is 12 characters long and lacks its closing brace, so the parser meets the
  // end at column 13. Its message is passed on word for word.
  EXPECT_EQ(got.error().message,
            "[json.exception.parse_error.101] parse error at line 1, column 13: syntax error while parsing object - "
            "unexpected end of input; expected '}'");
  auto listed = list_resources(*db, "payee");
  ASSERT_FALSE(listed);
  // One bad row fails the whole list with the very error that get gives, instead of being skipped.
  // The good record can still be read by its id, and other types still list.
  EXPECT_EQ(listed.error(), got.error());
  EXPECT_TRUE(get_resource(*db, "payee", "good"));
  EXPECT_THAT(ids_of("bank"), ElementsAre("b1"));

  // Deleting does not need a readable payload, which leaves a way to remove the bad row and make
  // the list work again.
  ASSERT_TRUE(delete_resource(*db, "payee", "bad"));
  EXPECT_THAT(ids_of("payee"), ElementsAre("good"));
}

TEST_F(ResourceStore, a_payload_stored_as_a_blob_fails_the_read_with_the_column_type) {
  save("payee", "p1", std::nullopt, Json{{"id", "p1"}});
  exec_raw(tmp.path(), "UPDATE private_resources SET payload_json = x'7b7d'");
  auto listed = list_resources(*db, "payee");
  ASSERT_FALSE(listed);
  // The failure comes from the column's type, before any parsing, and names the column by index
  // and name. List and get must give the same error.
  EXPECT_EQ(listed.error().message, "Invalid column type Blob at index: 0, name: payload_json");
  auto got = get_resource(*db, "payee", "p1");
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error(), listed.error());
}

TEST_F(ResourceStore, a_record_that_cannot_be_written_answers_the_writers_text_and_stores_nothing) {
  save("payee", "p1", std::nullopt, Json{{"id", "p1"}});
  auto saved = save_resource(*db, "payee", "p1", std::nullopt, Json{{"name", INVALID_UTF8}});
  ASSERT_FALSE(saved);
  // The text starts with byte 0xFF, which UTF-8 never uses, so the writer stops at index 0.
  EXPECT_THAT(saved.error().message, StartsWith("[json.exception.type_error.316] invalid UTF-8 byte at index 0: 0xFF"));
  // Still revision 1: the record is turned into text before the stored row can change.
  EXPECT_EQ(row_text("payee", "p1"), "- 1 pending 1000 1000 - -");

  auto account = write_host_account(*db, Json{{"companyName", INVALID_UTF8}});
  ASSERT_FALSE(account);
  EXPECT_THAT(account.error().message, StartsWith("[json.exception.type_error.316]"));
  EXPECT_EQ(query_int(tmp.path(), "SELECT COUNT(*) FROM host_account"), 0);
}

TEST_F(ResourceStore, the_host_account_is_absent_until_written_and_each_write_replaces_it) {
  auto none = read_host_account(*db);
  ASSERT_TRUE(none) << none.error();
  EXPECT_FALSE(none->has_value());

  ASSERT_TRUE(write_host_account(*db, Json{{"companyName", "A"}, {"accountId", "acc"}}));
  now = 2'000;
  ASSERT_TRUE(write_host_account(*db, Json{{"companyName", "B"}}));
  auto read = read_host_account(*db);
  ASSERT_TRUE(read && read->has_value());
  // A write replaces the whole account and merges nothing, so the "accountId" of the first write
  // is gone.
  EXPECT_EQ(**read, Json({{"companyName", "B"}}));
  // There is one row, with id 1, after two writes; the second updated it in place at time 2000.
  EXPECT_THAT(query_column(tmp.path(), "SELECT id || ' ' || account_json || ' ' || updated_at FROM host_account"),
              ElementsAre(R"(1 {"companyName":"B"} 2000)"));

  exec_raw(tmp.path(), "UPDATE host_account SET account_json = 'nope'");
  auto corrupt = read_host_account(*db);
  ASSERT_FALSE(corrupt);
  EXPECT_THAT(corrupt.error().message, StartsWith("[json.exception.parse_error.101]"));
}

TEST_F(ResourceStore, a_catalog_import_stores_the_account_and_every_row_with_one_save_time) {
  now = 500;
  save("bank", "b1", std::nullopt, Json{{"id", "b1"}, {"name", "old"}});
  // Declared before the handle, because the handle's clock refers to it and must not outlive it.
  int clock_reads = 0;
  // A second handle on the same file, whose clock answers one more at each reading: 7000, then
  // 7001. Rows stamped from separate readings would show different times.
  auto counted = open_private_database(tmp.path(), [&] { return 7'000 + clock_reads++; });
  ASSERT_TRUE(counted) << counted.error();

  auto done = store_catalog_import(**counted, Json{{"companyName", "Co"}},
                                   {{"bank", "b1", Json{{"id", "b1"}, {"name", "new"}}, std::nullopt},
                                    {"template", "t1", Json{{"id", "t1"}}, std::string("b1")},
                                    {"catalog-asset", "banks/b1/logo.png", Json{{"id", "logo"}}, std::nullopt}});
  ASSERT_TRUE(done) << done.error();
  // The count covers the opening too, so neither that nor each single row may read the clock; the
  // import reads it once for all.
  EXPECT_EQ(clock_reads, 1);
  // An import saves over an existing row as a plain save does: revision 2, creation time kept at
  // 500, update time 7000.
  EXPECT_EQ(row_text("bank", "b1"), "- 2 pending 500 7000 - -");
  EXPECT_EQ(row_text("template", "t1"), "b1 1 pending 7000 7000 - -");
  EXPECT_EQ(row_text("catalog-asset", "banks/b1/logo.png"), "- 1 pending 7000 7000 - -");
  EXPECT_THAT(query_column(tmp.path(), "SELECT account_json || ' ' || updated_at FROM host_account"),
              ElementsAre(R"({"companyName":"Co"} 7000)"));
}

TEST_F(ResourceStore, a_catalog_import_with_a_bad_row_stores_nothing_not_even_the_account) {
  ASSERT_TRUE(write_host_account(*db, Json{{"companyName", "Before"}}));
  save("bank", "b1", std::nullopt, Json{{"id", "b1"}});
  const auto rows_before = all_rows();
  // Text and time are joined, so even a rewrite of the same account at a later time would show as
  // a change.
  const auto account_before = query_column(tmp.path(), "SELECT account_json || updated_at FROM host_account");

  struct Case {
    const char* what;
    std::vector<CatalogRow> rows;
    std::string error_start;
  };
  // In both cases the bad row comes second, after a valid new bank "b2". If the import were not
  // undone as a whole, "bank/b2" would be left in the table.
  const std::vector<Case> cases = {
      {"a type outside the eleven",
       {{"bank", "b2", Json::object(), std::nullopt}, {"banks", "b3", Json::object(), std::nullopt}},
       "Unknown private resource type: banks"},
      {"a record that cannot be written",
       {{"bank", "b2", Json::object(), std::nullopt},
        {"template", "t1", Json{{"name", INVALID_UTF8}}, std::string("b2")}},
       "[json.exception.type_error.316]"},
  };
  for (const Case& c : cases) {
    // Moves the clock on, so an account write that slipped through would carry a new time.
    now += 100;
    auto done = store_catalog_import(*db, Json{{"companyName", "After"}}, c.rows);
    ASSERT_FALSE(done) << c.what;
    EXPECT_THAT(done.error().message, StartsWith(c.error_start)) << c.what;
    EXPECT_EQ(all_rows(), rows_before) << c.what;
    EXPECT_EQ(query_column(tmp.path(), "SELECT account_json || updated_at FROM host_account"), account_before)
        << c.what;
  }
  auto account = write_host_account(*db, Json{{"companyName", INVALID_UTF8}});
  EXPECT_FALSE(account);
  // With no rows at all, the account alone can fail the import, and the earlier account stays.
  auto unwritable_account = store_catalog_import(*db, Json{{"companyName", INVALID_UTF8}}, {});
  ASSERT_FALSE(unwritable_account);
  EXPECT_THAT(unwritable_account.error().message, StartsWith("[json.exception.type_error.316]"));
  EXPECT_EQ(query_column(tmp.path(), "SELECT account_json || updated_at FROM host_account"), account_before);
}

TEST_F(ResourceStore, the_health_check_answers_the_schema_version) {
  auto version = check_database_health(*db);
  ASSERT_TRUE(version) << version.error();
  EXPECT_EQ(*version, PRIVATE_SCHEMA_VERSION);
}

TEST_F(ResourceStore, a_locked_section_of_another_file_can_read_check_and_save_under_one_hold) {
  // The shape a route's own store operation takes (see with_connection).
  auto saved = db->with_connection([&](Connection& c) -> Result<std::int64_t> {
    auto stmt = c.prepare("SELECT COUNT(*) FROM private_resources WHERE resource_type = 'payee'");
    if (!stmt) return fail(stmt.error());
    // The row must be stepped to before a column can be read. The test here is for an error, not
    // for a missing row; COUNT(*) always yields one.
    if (auto row = stmt->step(); !row) return fail(row.error());
    auto count = stmt->column_int64(0);
    if (!count) return fail(count.error());
    // Reading the integer column as text must fail rather than convert it, and the error names the
    // column as the statement gives it.
    auto text = stmt->column_text(0);
    EXPECT_FALSE(text);
    if (!text) {
      EXPECT_EQ(text.error().message, "Invalid column type Integer at index: 0, name: COUNT(*)");
    }
    return *count;
  });
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_EQ(*saved, 0);
  auto failed = db->with_connection([](Connection& c) -> Status { return c.exec("SELECT * FROM nowhere"); });
  ASSERT_FALSE(failed);
  // An error inside the section comes out with the database's own text.
  EXPECT_EQ(failed.error().message, "no such table: nowhere");
}

}  // namespace
}  // namespace vellumo::db
