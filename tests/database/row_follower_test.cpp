// Following one resource type's rows through the handle's change feed: what
// a follower rereads after each kind of write, and every case in which it
// must start over from a full read because the feed cannot tell.

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "database_fixture.hpp"
#include "private_server/database/resource_store.hpp"
#include "private_server/database/row_follower.hpp"

namespace vellumo::db {
namespace {

using testing::exec_raw;
using testing::query_int;

// These tests write through one database handle and read back through a single follower of the
// cheque-job type. The follower keeps its position from one catch_up to the next, so each call
// reports what happened since the previous one, and the order of saves and reads in a test is part
// of what it checks. Raw helpers that take the directory instead of the handle stand for a
// connection other than the store's, whose commits the handle's feed does not list.
class RowFollowing : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = open_private_database(tmp.path(), testing::stepping_clock(1'000));
    ASSERT_TRUE(opened) << opened.error();
    db = std::move(*opened);
  }

  // The default record is an empty object, stored as "{}"; the rollback test compares against that
  // text.
  void save(std::string_view type, std::string_view id, const Json& record = Json::object()) {
    auto saved = save_resource(*db, type, id, std::nullopt, record);
    ASSERT_TRUE(saved) << saved.error();
  }

  // The query does not filter on deleted_at, so a tombstoned row is still found for as long as it
  // is in the table.
  std::int64_t rowid_of(std::string_view id) {
    return query_int(tmp.path(), "SELECT rowid FROM private_resources WHERE id = '" + std::string(id) + "'");
  }

  // EXPECT is used instead of ASSERT because GoogleTest's ASSERT macros need a function returning
  // void. A failed read therefore marks the test as failed and carries on with an empty value.
  RowUpdates catch_up() {
    auto updates =
        db->with_connection([&](Connection& c) { return follower.catch_up(c, db->change_feed()); });
    EXPECT_TRUE(updates) << updates.error();
    return updates ? std::move(*updates) : RowUpdates{};
  }

  // Sorted so that expectations do not depend on the order in which rows are handed out.
  static std::vector<std::string> ids(const RowUpdates& updates) {
    std::vector<std::string> out;
    for (const auto& row : updates.rows) out.push_back(row.id);
    std::sort(out.begin(), out.end());
    return out;
  }

  // Members are destroyed in reverse order, so the database handle goes before the directory it
  // lives in.
  testing::TempDir tmp;
  DatabaseHandle db;
  RowFollower follower{"cheque-job"};
};

// The feed hears of each changed row through SQLite's update hook, which
// reports nothing for a WITHOUT ROWID table.
TEST_F(RowFollowing, the_resource_table_is_one_the_update_hook_reports_row_by_row) {
  EXPECT_EQ(query_int(tmp.path(), "SELECT wr FROM pragma_table_list WHERE name = 'private_resources'"), 0);
  save("cheque-job", "a", {{"n", 1}});
  // The result is dropped on purpose: this first read is a full one, and only after it can the
  // next call report single changes.
  catch_up();
  save("cheque-job", "a", {{"n", 2}});
  const RowUpdates updates = catch_up();
  EXPECT_FALSE(updates.full);
  EXPECT_EQ(ids(updates), std::vector<std::string>{"a"});
}

TEST_F(RowFollowing, the_first_read_is_every_live_row_and_later_reads_only_the_rows_changed_since) {
  save("cheque-job", "a", {{"n", 1}});
  save("cheque-job", "b");
  save("cheque-job", "c");
  save("general-cheque", "g");
  const RowUpdates first = catch_up();
  EXPECT_TRUE(first.full);
  EXPECT_EQ(ids(first), (std::vector<std::string>{"a", "b", "c"}));

  EXPECT_FALSE(catch_up().full) << "nothing changed: nothing to reread";
  EXPECT_TRUE(catch_up().rows.empty());

  // Taken before the delete, while the row is sure to be there to look up.
  const std::int64_t c_row = rowid_of("c");
  save("cheque-job", "a", {{"n", 2}});  // an update keeps its rowid
  save("cheque-job", "a", {{"n", 3}});
  ASSERT_TRUE(delete_resource(*db, "cheque-job", "c"));
  save("cheque-job", "d");
  save("payment-voucher", "v");
  const RowUpdates next = catch_up();
  EXPECT_FALSE(next.full);
  EXPECT_EQ(ids(next), (std::vector<std::string>{"a", "d"})) << "each changed row once, as it is now";
  for (const auto& row : next.rows) {
    if (row.id == "a") {
      EXPECT_EQ(row.payload, R"({"n":3})");
    }
  }
  // Gone lists rowids, not record ids. A changed row that is not a live one of the followed type
  // lands here even if it was never handed out, as with the voucher, so a caller has to accept a
  // rowid it does not know.
  EXPECT_NE(std::find(next.gone.begin(), next.gone.end(), c_row), next.gone.end());
  EXPECT_EQ(next.gone.size(), 2u) << "the deleted job, and the voucher (another type)";
}

TEST_F(RowFollowing, a_tombstone_and_a_rolled_back_change_read_as_they_stand) {
  save("cheque-job", "a");
  save("cheque-job", "b");
  catch_up();
  exec_raw(tmp.path(), "SELECT 1");  // a reader elsewhere changes nothing
  ASSERT_TRUE(db->with_connection([](Connection& c) -> Status {
    // This update runs before BEGIN and so commits on its own; only the change to b belongs to the
    // transaction that is rolled back.
    if (auto s = c.exec("UPDATE private_resources SET deleted_at = 5 WHERE id = 'a'"); !s) return s;
    if (auto s = c.exec("BEGIN"); !s) return s;
    return c.exec("UPDATE private_resources SET payload_json = '{\"x\":1}' WHERE id = 'b'");
    // left open: rolled back when the hold ends
  }));
  const RowUpdates next = catch_up();
  EXPECT_FALSE(next.full);
  EXPECT_EQ(next.gone, std::vector<std::int64_t>{rowid_of("a")});
  // The update hook fires when the statement runs, not at commit, so b is reported although its
  // change was undone. Rereading the stored row gives the right answer either way.
  ASSERT_EQ(next.rows.size(), 1u);
  EXPECT_EQ(next.rows[0].payload, "{}") << "the rolled-back update is reread as stored";
}

TEST_F(RowFollowing, changes_the_feed_cannot_tell_row_by_row_make_the_follower_start_over) {
  struct Case {
    const char* name;
    std::function<void(PrivateDatabase&, const std::filesystem::path&)> write;
  };
  const std::vector<Case> cases = {
      {"a delete without WHERE (SQLite reports no rows)",
       [](PrivateDatabase& db, const std::filesystem::path&) {
         ASSERT_TRUE(
             db.with_connection([](Connection& c) { return c.exec("DELETE FROM private_resources"); }));
       }},
      {"another connection's commit",
       [](PrivateDatabase&, const std::filesystem::path& dir) {
         // An update hook belongs to one connection, so the store's feed gets no row from this
         // write.
         exec_raw(dir, "UPDATE private_resources SET payload_json = '[]'");
       }},
      {"more saves than the feed keeps between two reads",
       [](PrivateDatabase& db, const std::filesystem::path&) {
         std::vector<CatalogRow> rows;
         // The <= makes one row more than the limit. The rows are payees, so changes to a type
         // nobody follows here still use up the log.
         for (std::size_t i = 0; i <= ChangeFeed::LOG_LIMIT; ++i) {
           rows.push_back({"payee", "p" + std::to_string(i), Json::object(), std::nullopt});
         }
         ASSERT_TRUE(store_catalog_import(db, Json{{"deviceId", "d"}}, rows));
       }},
  };
  // The cases share one database and one follower, so each starts from the rows and position the
  // last one left.
  for (const auto& c : cases) {
    save("cheque-job", "a");
    catch_up();
    c.write(*db, tmp.path());
    // A save the feed does record follows the write it could not. The follower must still notice
    // the gap and not report b alone.
    save("cheque-job", "b");
    const RowUpdates next = catch_up();
    EXPECT_TRUE(next.full) << c.name;
    // Counted from the table because rows carry over: the first case ends with only b, the second
    // with a and b.
    const std::int64_t live =
        query_int(tmp.path(), "SELECT count(*) FROM private_resources WHERE resource_type = 'cheque-job'");
    EXPECT_EQ(next.rows.size(), static_cast<std::size_t>(live)) << c.name;
    EXPECT_FALSE(catch_up().full) << c.name << ": back to following";
  }
}

TEST_F(RowFollowing, a_follower_moves_between_published_states_and_the_store_connection_without_reading_all_again) {
  save("cheque-job", "a");
  save("cheque-job", "b");
  // On a reader, at the state the store's connection published.
  const auto at_published = [&] {
    // The reader may stand at a different state than the store's connection, so `at` tells the
    // follower which state it is reading. The empty third argument is the batch callback, left out
    // here so that the rows come back in the result.
    auto updates = db->with_published_reader([&](Connection& c, const PublishedState* at) -> Result<RowUpdates> {
      EXPECT_NE(at, nullptr) << "read on a reader";
      return follower.catch_up(c, db->change_feed(), {}, at);
    });
    EXPECT_TRUE(updates) << updates.error();
    return updates ? std::move(*updates) : RowUpdates{};
  };
  EXPECT_TRUE(at_published().full);

  save("cheque-job", "a", {{"n", 2}});
  const RowUpdates on_store = catch_up();
  EXPECT_FALSE(on_store.full) << "the saves since the published state are the store's own, in the feed";
  EXPECT_EQ(ids(on_store), std::vector<std::string>{"a"});

  // Only c is expected below: the change to a was already taken on the store's connection, and
  // that position holds on the reader too.
  save("cheque-job", "c");
  const RowUpdates published = at_published();
  EXPECT_FALSE(published.full);
  EXPECT_EQ(ids(published), std::vector<std::string>{"c"});

  exec_raw(tmp.path(), "UPDATE private_resources SET payload_json = '[]' WHERE id = 'b'");
  EXPECT_TRUE(catch_up().full) << "another connection committed after the published state";
}

TEST_F(RowFollowing, a_full_read_hands_its_rows_on_in_bounded_batches_and_a_refused_batch_ends_it) {
  // Payloads of 0.7 of the byte bound's 1/16: 22 of them stay under the
  // bound, the 23rd passes it and ends that batch.
  const std::string large(RowFollower::BATCH_BYTES / 16 * 7 / 10, 'x');
  struct Case {
    const char* name;
    std::size_t rows;
    std::size_t payload;  // bytes of the stored text's string
    // Expected batch sizes in order. An empty list means the callback is not called at all, not
    // that it gets an empty batch.
    std::vector<std::size_t> batches;
  };
  const std::vector<Case> cases = {
      {"no rows", 0, 0, {}},
      {"one row more than a batch", RowFollower::BATCH_ROWS + 1, 0, {RowFollower::BATCH_ROWS, 1}},
      {"large payloads", 30, large.size(), {23, 7}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(db->with_connection([](Connection& conn) { return conn.exec("DELETE FROM private_resources"); }));
    std::vector<CatalogRow> rows;
    for (std::size_t i = 0; i < c.rows; ++i) {
      // The record is a bare JSON string, so the stored text is the payload plus its two quotes.
      rows.push_back({"cheque-job", "j" + std::to_string(i), Json(std::string(c.payload, 'x')), std::nullopt});
    }
    ASSERT_TRUE(store_catalog_import(*db, Json{{"deviceId", "d"}}, rows)) << c.name;

    std::vector<std::size_t> sizes;
    std::vector<std::string> seen;
    // A new follower for each case makes its first read a full one, and leaves the fixture's
    // follower unused for the refusal below.
    RowFollower fresh{"cheque-job"};
    auto updates = db->with_connection([&](Connection& conn) {
      return fresh.catch_up(conn, db->change_feed(), [&](std::vector<LiveRow>& batch) -> Status {
        sizes.push_back(batch.size());
        for (const auto& row : batch) seen.push_back(row.id);
        return {};
      });
    });
    ASSERT_TRUE(updates) << updates.error();
    EXPECT_TRUE(updates->full) << c.name;
    EXPECT_TRUE(updates->rows.empty()) << c.name << ": the rows went through the batches only";
    EXPECT_EQ(sizes, c.batches) << c.name;
    std::sort(seen.begin(), seen.end());
    // std::unique needs sorted input and returns the end only when no neighbours are equal. It
    // does not shrink the vector, so the size check below still counts each row handed over.
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end()) << c.name << ": no row twice";
    EXPECT_EQ(seen.size(), c.rows) << c.name;
  }

  // The 30 large rows of the last case are still stored and would fill two batches, so a single
  // call shows that the refusal stopped the read.
  int calls = 0;
  auto refused = db->with_connection([&](Connection& conn) {
    return follower.catch_up(conn, db->change_feed(), [&](std::vector<LiveRow>&) -> Status {
      ++calls;
      return fail("refused");
    });
  });
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "refused");
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(catch_up().full) << "a follower whose read failed starts over";
}

TEST_F(RowFollowing, writes_between_the_batches_of_a_full_read_come_after_its_last_batch) {
  // Ids j00000 …: the first batch ends at j04095.
  const auto id_of = [](std::size_t i) {
    // Padding makes text order match number order: 7 becomes j00007 and sorts before j00010. It
    // holds for at most five digits; beyond that the unsigned subtraction would wrap.
    std::string n = std::to_string(i);
    return "j" + std::string(5 - n.size(), '0') + n;
  };
  std::vector<CatalogRow> rows;
  for (std::size_t i = 0; i < RowFollower::BATCH_ROWS + 100; ++i) {
    rows.push_back({"cheque-job", id_of(i), Json{{"v", 0}}, std::nullopt});
  }
  ASSERT_TRUE(store_catalog_import(*db, Json{{"deviceId", "d"}}, rows));

  // A model of what the caller keeps: id -> payload, by rowid.
  std::map<std::int64_t, std::pair<std::string, std::string>> kept;
  // Updates must be applied in the order they were returned, since a later one replaces what an
  // earlier one said. An entry with the same id is dropped first, in case the record now sits at
  // another rowid.
  const auto take = [&](const RowUpdates& u) {
    for (const auto& row : u.rows) {
      std::erase_if(kept, [&](const auto& k) { return k.second.first == row.id; });
      kept[row.rowid] = {row.id, row.payload};
    }
    for (std::int64_t gone : u.gone) kept.erase(gone);
  };
  // Without a callback a full read returns one batch per call: `full` marks its start, `scan` a
  // batch belonging to it, and `more` that another follows.
  const RowUpdates first = catch_up();
  EXPECT_TRUE(first.full && first.scan && first.more);
  EXPECT_EQ(first.rows.size(), RowFollower::BATCH_ROWS);
  EXPECT_EQ(first.rows.back().id, id_of(RowFollower::BATCH_ROWS - 1));
  take(first);

  // "a-new" sorts before every j id, so the scan has already passed its place and only the feed
  // can bring it.
  save("cheque-job", "a-new", {{"v", 1}});                              // before the cursor
  save("cheque-job", id_of(5), {{"v", 2}});                            // read already
  save("cheque-job", id_of(RowFollower::BATCH_ROWS + 5), {{"v", 3}});  // still to come
  ASSERT_TRUE(delete_resource(*db, "cheque-job", id_of(7)));
  // One delete hits a row already handed out, the other, j04103, a row the scan has yet to reach.
  ASSERT_TRUE(delete_resource(*db, "cheque-job", id_of(RowFollower::BATCH_ROWS + 7)));

  const RowUpdates second = catch_up();
  EXPECT_TRUE(!second.full && second.scan && !second.more);
  // 4196 rows less the 4096 already read leaves 100, and the deleted j04103 makes it 99.
  EXPECT_EQ(second.rows.size(), 99u);
  take(second);
  const RowUpdates changes = catch_up();
  EXPECT_FALSE(changes.scan) << "the changes made during the read";
  take(changes);

  std::vector<std::string> model;
  // Built in the same "rowid id payload" form as the query below, so the two sorted lists compare
  // directly.
  for (const auto& [rowid, row] : kept) model.push_back(std::to_string(rowid) + " " + row.first + " " + row.second);
  std::sort(model.begin(), model.end());
  auto stored = testing::query_column(
      tmp.path(), "SELECT rowid || ' ' || id || ' ' || payload_json FROM private_resources "
                  "WHERE resource_type = 'cheque-job' AND deleted_at IS NULL");
  std::sort(stored.begin(), stored.end());
  EXPECT_EQ(model, stored);

  // Another connection's commit between two batches starts the read over.
  ASSERT_TRUE(db->with_connection([](Connection& c) { return c.exec("DELETE FROM private_resources"); }));
  ASSERT_TRUE(store_catalog_import(*db, Json{{"deviceId", "d"}}, rows));
  ASSERT_TRUE(catch_up().full);
  // j00001 was in the batch already read, so carrying on from the cursor would miss this change.
  exec_raw(tmp.path(), "UPDATE private_resources SET payload_json = '{}' WHERE id = 'j00001'");
  const RowUpdates again = catch_up();
  EXPECT_TRUE(again.full && again.more) << "begun again from the first id";
  EXPECT_EQ(again.rows.front().id, id_of(0));
  EXPECT_EQ(again.rows[1].payload, "{}");
}

TEST_F(RowFollowing, a_page_row_is_read_only_while_it_still_holds_its_record) {
  save("cheque-job", "a", {{"n", 1}});
  const std::int64_t row = rowid_of("a");
  // The rowid stays the same for each read and only type and id vary, so an empty answer comes
  // from the mismatch and not from a missing row. A failed read fails the test, while nullopt is
  // the normal answer for "no such live record here".
  const auto read = [&](std::string_view type, std::string_view id) {
    auto text = db->with_connection([&](Connection& c) { return read_live_payload(c, row, type, id); });
    EXPECT_TRUE(text) << text.error();
    return text ? *text : std::nullopt;
  };
  EXPECT_EQ(read("cheque-job", "a"), std::optional<std::string>(R"({"n":1})"));
  EXPECT_EQ(read("cheque-job", "other"), std::nullopt);
  EXPECT_EQ(read("general-cheque", "a"), std::nullopt);
  ASSERT_TRUE(db->with_connection(
      [](Connection& c) { return c.exec("UPDATE private_resources SET deleted_at = 5 WHERE id = 'a'"); }));
  EXPECT_EQ(read("cheque-job", "a"), std::nullopt) << "a tombstone holds no live record";
}

}  // namespace
}  // namespace vellumo::db
