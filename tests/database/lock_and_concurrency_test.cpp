// The handle's one lock: many threads at once lose nothing, and a holder that
// fails abnormally poisons the handle until a new open.

#include <atomic>
#include <functional>
#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>

#include "database_fixture.hpp"
#include "private_server/database/host_account_copy.hpp"
#include "private_server/database/resource_store.hpp"

namespace vellumo::db {
namespace {

using testing::query_int;
using testing::TempDir;

TEST(DatabaseLock, eight_threads_saving_200_records_each_keep_all_1600_rows) {
  TempDir tmp;
  auto opened = open_private_database(tmp.path());
  ASSERT_TRUE(opened) << opened.error();
  // Copying the handle does not copy the store: the workers capture db by value and still compete
  // for the one lock and connection behind it.
  DatabaseHandle db = *opened;

  constexpr int threads = 8;
  constexpr int saves = 200;
  // Workers count their failures and do not assert, so the result is judged in one place after the
  // joins.
  std::atomic<int> failures{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([db, t, &failures] {
      for (int i = 0; i < saves; ++i) {
        // Thread and round make the id unique, "3-17" for round 17 of thread 3. No payee is saved
        // twice, and 8 * 200 gives 1600 rows.
        const std::string id = std::to_string(t) + "-" + std::to_string(i);
        if (!save_resource(*db, "payee", id, std::nullopt, Json{{"id", id}, {"thread", t}})) ++failures;
        // Reads and a shared row interleave with the saves.
        if (i % 20 == 0 && !list_resources(*db, "payee")) ++failures;
        // Picks 50 of a thread's 200 rounds. The threads all write the same row here, so its
        // revision counts their saves.
        if (i % 4 == 0 && !save_resource(*db, "bank", "shared", std::nullopt, Json{{"by", t}})) ++failures;
      }
    });
  }
  for (auto& w : workers) w.join();

  EXPECT_EQ(failures.load(), 0);
  auto listed = list_resources(*db, "payee");
  ASSERT_TRUE(listed) << listed.error();
  EXPECT_EQ(listed->size(), 1600u);
  // Counted again through a separate connection, which sees committed rows and nothing else.
  EXPECT_EQ(query_int(tmp.path(), "SELECT COUNT(*) FROM private_resources WHERE resource_type = 'payee'"), 1600);
  // The first save of a row stores revision 1 and a later one raises it. A maximum of 1 shows that
  // no payee was written a second time.
  EXPECT_EQ(query_int(tmp.path(), "SELECT MAX(revision) FROM private_resources WHERE resource_type = 'payee'"), 1);
  // 8 * 200 / 4 = 400. Had two threads read the same revision before writing, one step would be
  // lost and the number would be lower.
  EXPECT_EQ(query_int(tmp.path(), "SELECT revision FROM private_resources WHERE id = 'shared'"), threads * saves / 4);
}

TEST(DatabaseLock, a_poisoned_handle_answers_the_poisoned_text_to_every_operation) {
  TempDir tmp;
  auto opened = open_private_database(tmp.path());
  ASSERT_TRUE(opened) << opened.error();
  DatabaseHandle db = *opened;
  ASSERT_TRUE(save_resource(*db, "bank", "b1", std::nullopt, Json{{"id", "b1"}}));

  // The holder fails on another thread, as a request on the blocking pool would.
  std::thread holder([db] { EXPECT_THROW(db->throw_while_locked_for_testing(), std::runtime_error); });
  // Joined before the operations start, so that they meet a lock that is already poisoned and not
  // one that is still held.
  holder.join();

  // Each entry reads error() without looking at the result first, which fits a handle on which all
  // of them must fail. An operation that takes the lock belongs in this list.
  const std::vector<std::pair<const char*, std::function<std::string()>>> operations = {
      {"get", [&] { return get_resource(*db, "bank", "b1").error().message; }},
      {"list", [&] { return list_resources(*db, "bank").error().message; }},
      {"list by parent", [&] { return list_resources(*db, "template", "b1").error().message; }},
      {"save", [&] { return save_resource(*db, "bank", "b2", std::nullopt, Json::object()).error().message; }},
      {"delete", [&] { return delete_resource(*db, "bank", "b1").error().message; }},
      {"bank cascade", [&] { return delete_bank_cascade(*db, "b1").error().message; }},
      {"template cascade", [&] { return delete_template_cascade(*db, "t1").error().message; }},
      {"read account", [&] { return read_host_account(*db).error().message; }},
      {"write account", [&] { return write_host_account(*db, Json::object()).error().message; }},
      {"import",
       [&] { return store_catalog_import(*db, Json::object(), {{"bank", "b3", Json::object(), std::nullopt}}).error().message; }},
      {"health", [&] { return check_database_health(*db).error().message; }},
      {"locked section", [&] { return db->with_connection([](Connection&) -> Status { return {}; }).error().message; }},
  };
  // Two rounds, because a refused operation must neither clear the poison nor change the text for
  // the next one.
  for (int round = 0; round < 2; ++round) {
    for (const auto& [name, run] : operations) EXPECT_EQ(run(), POISONED_LOCK_TEXT) << name;
  }
  // The type check comes before the lock.
  EXPECT_EQ(get_resource(*db, "banks", "b1").error().message, "Unknown private resource type: banks");
  EXPECT_EQ(save_resource(*db, "banks", "b1", std::nullopt, Json::object()).error().message,
            "Unknown private resource type: banks");

  // No statement ran: the stored rows are as before.
  EXPECT_EQ(query_int(tmp.path(), "SELECT COUNT(*) FROM private_resources"), 1);
  EXPECT_EQ(query_int(tmp.path(), "SELECT COUNT(*) FROM host_account"), 0);

  // A new open (a restart of the host) works again while the old handle stays poisoned.
  auto reopened = open_private_database(tmp.path());
  ASSERT_TRUE(reopened) << reopened.error();
  auto bank = get_resource(**reopened, "bank", "b1");
  ASSERT_TRUE(bank) << bank.error();
  EXPECT_TRUE(bank->has_value());
  EXPECT_EQ(get_resource(*db, "bank", "b1").error().message, POISONED_LOCK_TEXT);
}

TEST(DatabaseLock, expected_failures_come_back_as_values_and_leave_the_handle_usable) {
  TempDir tmp;
  auto opened = open_private_database(tmp.path());
  ASSERT_TRUE(opened) << opened.error();
  DatabaseHandle db = *opened;
  // The byte C3 opens a two-byte UTF-8 sequence that is not finished, so the JSON library refuses
  // to write the payload out as text.
  auto bad = save_resource(*db, "payee", "p", std::nullopt, Json{{"name", "\xc3"}});
  ASSERT_FALSE(bad);
  EXPECT_THAT(bad.error().message, ::testing::StartsWith("[json.exception.type_error.316]"));
  // Returning an error from a locked section is not the same as throwing in it: the lock is
  // released in the normal way, and the save below still works.
  auto failed = db->with_connection([](Connection& c) -> Status { return c.exec("NOT SQL"); });
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message, "near \"NOT\": syntax error");
  EXPECT_TRUE(save_resource(*db, "payee", "p", std::nullopt, Json{{"name", "ok"}}));
}

TEST(DatabaseLock, a_transaction_left_open_by_a_locked_section_is_rolled_back_when_it_returns) {
  TempDir tmp;
  auto opened = open_private_database(tmp.path());
  ASSERT_TRUE(opened) << opened.error();
  // Moved and not copied: a second reference left in opened would keep the connection open past
  // the reset below.
  DatabaseHandle db = std::move(*opened);
  // Begins and inserts but does not commit. If the transaction stayed open, the next save on this
  // connection would become part of it and share its fate.
  auto left_open = db->with_connection([](Connection& c) -> Status {
    return c.exec(
        "BEGIN; INSERT INTO private_resources (resource_type, id, payload_json, created_at, updated_at) "
        "VALUES ('bank', 'half', '{}', 1, 1);");
  });
  ASSERT_TRUE(left_open) << left_open.error();
  auto state = db->with_connection([](Connection& c) -> Result<bool> { return c.autocommit(); });
  ASSERT_TRUE(state);
  // SQLite is back in autocommit mode once no transaction is open, so this shows the rollback has
  // taken place before the next section runs.
  EXPECT_TRUE(*state);
  ASSERT_TRUE(save_resource(*db, "bank", "whole", std::nullopt, Json::object()));
  db.reset();  // closes the connection: what was never committed is gone
  EXPECT_EQ(query_int(tmp.path(), "SELECT COUNT(*) FROM private_resources WHERE id = 'half'"), 0);
  EXPECT_EQ(query_int(tmp.path(), "SELECT COUNT(*) FROM private_resources WHERE id = 'whole'"), 1);
}

// A thread keeps the account it read last (host_account_copy.hpp): what it
// reads next is still each copy's current account, whoever wrote it, and
// never another copy's, even one that was made where a destroyed one was.
TEST(HostAccountCopy, aReaderThreadSeesEveryLaterWriteAndOnlyItsCopysAccount) {
  // A single worker thread, so that every read runs where the read before it did and meets
  // whatever that thread has kept.
  boost::asio::thread_pool reader(1);
  // Reads the copy on the worker thread and waits for the answer, so reads and the writes between
  // them happen in a fixed order.
  const auto read_there = [&](const HostAccountCopy& copy) -> std::optional<Json> {
    std::packaged_task<std::optional<Json>()> task([&] {
      // A null account means that nothing has been set yet. A non-null one can still hold an empty
      // optional, which says there is no account. The fixed text keeps the two apart.
      HostAccount account = copy.get();
      return account ? *account : std::optional<Json>(Json("no account read yet"));
    });
    auto answer = task.get_future();
    boost::asio::post(reader, std::move(task));
    return answer.get();
  };

  HostAccountCopy first;
  EXPECT_EQ(read_there(first), Json("no account read yet"));
  first.set(Json{{"deviceId", "a"}});
  EXPECT_EQ(read_there(first), (Json{{"deviceId", "a"}}));
  first.set(Json{{"deviceId", "b"}});  // written on this thread
  EXPECT_EQ(read_there(first), (Json{{"deviceId", "b"}}));
  first.set(std::nullopt);  // no account
  EXPECT_EQ(read_there(first), std::optional<Json>());

  HostAccountCopy second;
  second.set(Json{{"deviceId", "second"}});
  EXPECT_EQ(read_there(second), (Json{{"deviceId", "second"}}));
  // Back to the first copy after the thread has read the second: what it kept from that read must
  // not be given as the answer here.
  EXPECT_EQ(read_there(first), std::optional<Json>());

  // An optional holds its value inside itself, so the second emplace builds a new copy at the
  // address of the destroyed one. A thread that recognised copies by address alone would still
  // answer "before".
  std::optional<HostAccountCopy> reused;
  reused.emplace();
  reused->set(Json{{"deviceId", "before"}});
  EXPECT_EQ(read_there(*reused), (Json{{"deviceId", "before"}}));
  reused.reset();
  reused.emplace();  // the same storage, written before the thread reads it
  reused->set(Json{{"deviceId", "after"}});
  EXPECT_EQ(read_there(*reused), (Json{{"deviceId", "after"}}));
  reader.join();
}

}  // namespace
}  // namespace vellumo::db
