// The store's promises to its readers (private_database.hpp), checked while
// a writer saves: every read that starts after a save was acknowledged sees
// it, on whichever connection it runs, and a list page never shows an older
// state than a read already did, nor a read an older one than a list did.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "database_fixture.hpp"
#include "private_server/database/resource_store.hpp"
#include "private_server/database/summary_cache.hpp"

namespace vellumo::db {
namespace {

using testing::TempDir;
using Json = nlohmann::json;

constexpr int SAVES = 300;
constexpr int READERS = 4;

// The one record's save number, as a list's summary.
struct SaveNumber {
  static constexpr const char* TYPE = "payee";
  std::int64_t n = 0;
  static Result<SaveNumber> of(const std::string& payload) {
    const Json parsed = Json::parse(payload, nullptr, false);
    if (parsed.is_discarded()) return fail("unreadable");
    return SaveNumber{parsed.value("n", std::int64_t{0})};
  }
  std::string_view created_at() const { return ""; }
};

std::int64_t number_in(const std::string& text) { return Json::parse(text).value("n", std::int64_t{-1}); }

// A writer saving the record SAVES times, `acknowledged` set after each save
// answered; `read` runs on READERS threads until it is done.
template <class Read>
void while_saving(PrivateDatabase& db, Read read) {
  ASSERT_TRUE(db.with_connection([](Connection& c) { return c.exec("PRAGMA synchronous = OFF"); }));
  ASSERT_TRUE(save_resource(db, "payee", "p", std::nullopt, Json{{"name", "p"}, {"n", 0}}));
  std::atomic<std::int64_t> acknowledged{0};
  std::atomic<bool> done{false};
  std::vector<std::thread> readers;
  for (int r = 0; r < READERS; ++r) {
    readers.emplace_back([&] {
      while (!done.load()) read(acknowledged.load());
    });
  }
  for (int n = 1; n <= SAVES; ++n) {
    auto saved = save_resource(db, "payee", "p", std::nullopt, Json{{"name", "p"}, {"n", n}});
    if (!saved) {
      ADD_FAILURE() << saved.error();
      break;
    }
    acknowledged.store(n);
  }
  done.store(true);
  for (auto& t : readers) t.join();
}

std::int64_t read_number(PrivateDatabase& db) {
  auto read = get_resource(db, "payee", "p");
  EXPECT_TRUE(read && *read);
  return read && *read ? (**read).value("n", std::int64_t{-1}) : -1;
}

std::int64_t published_number(PrivateDatabase& db) {
  auto read = db.with_published_reader([](Connection& c, const PublishedState*) -> Result<std::int64_t> {
    auto stmt = c.prepare("SELECT json_extract(payload_json, '$.n') FROM private_resources WHERE id = 'p'");
    if (!stmt) return fail(stmt.error());
    auto row = stmt->step();
    if (!row) return fail(row.error());
    if (!*row) return fail("no row");
    return stmt->column_int64(0);
  });
  EXPECT_TRUE(read) << read.error();
  return read ? *read : -1;
}

std::int64_t listed_number(PrivateDatabase& db) {
  auto page = list_summaries<SaveNumber>(db, EveryRecord{}, PageRequest{});
  EXPECT_TRUE(page) << page.error();
  if (!page || page->texts.size() != 1) return -1;
  return number_in(page->texts[0]);
}

TEST(StorePromises, an_acknowledged_save_is_seen_by_every_later_read_on_every_connection) {
  TempDir tmp;
  auto opened = open_private_database(tmp.path());
  ASSERT_TRUE(opened) << opened.error();
  PrivateDatabase& db = **opened;
  std::atomic<int> older{0};
  while_saving(db, [&](std::int64_t acknowledged) {
    if (read_number(db) < acknowledged) ++older;
    if (published_number(db) < acknowledged) ++older;
    if (listed_number(db) < acknowledged) ++older;
  });
  EXPECT_EQ(older.load(), 0);
}

TEST(StorePromises, a_list_page_never_shows_an_older_state_than_a_read_did_nor_a_read_than_a_list) {
  TempDir tmp;
  auto opened = open_private_database(tmp.path());
  ASSERT_TRUE(opened) << opened.error();
  PrivateDatabase& db = **opened;
  std::atomic<int> older_list{0}, older_read{0};
  while_saving(db, [&](std::int64_t) {
    const std::int64_t read = read_number(db);
    const std::int64_t listed = listed_number(db);
    if (listed < read) ++older_list;
    if (read_number(db) < listed) ++older_read;
  });
  EXPECT_EQ(older_list.load(), 0);
  EXPECT_EQ(older_read.load(), 0);
}

}  // namespace
}  // namespace vellumo::db
