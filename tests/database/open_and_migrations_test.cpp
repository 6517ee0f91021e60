// Opening the private database: the data directory layout, the version-3
// schema, resuming older files and refusing files that are not ours.

#include <sched.h>
#include <sys/mount.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "database_fixture.hpp"
#include "private_server/database/migrations.hpp"
#include "private_server/database/resource_store.hpp"
#include "private_server/database/sqlite.hpp"

namespace vellumo::db {
namespace {

using ::testing::ElementsAre;
using testing::exec_raw;
using testing::query_column;
using testing::query_int;
using testing::TempDir;

// Brings a new file to `version` with the shipped migration texts, as an
// older release of the host would have left it.
void build_fixture_at(const std::filesystem::path& dir, std::int64_t version) {
  // The step texts record themselves in schema_migrations, so that table has to exist before the
  // first of them runs. A file built at version 1 therefore holds one row there.
  std::string sql = CREATE_SCHEMA_MIGRATIONS_SQL;
  for (const MigrationStep& step : migration_steps()) {
    if (step.version <= version) sql += step.sql;
  }
  exec_raw(dir, sql);
}

// Lists every schema object with its SQL in a fixed order, so that two lists can be compared to
// show that nothing changed. An automatic index has no SQL; without COALESCE its NULL would turn
// the whole line into NULL.
std::vector<std::string> schema_objects(const std::filesystem::path& dir) {
  return query_column(dir, "SELECT type || ' ' || name || ' ' || COALESCE(sql, '') FROM sqlite_master ORDER BY name");
}

// The line includes applied_at, so a migration that is recorded anew shows up as a changed row and
// not just as a longer list.
std::vector<std::string> migration_rows(const std::filesystem::path& dir) {
  return query_column(dir,
                      "SELECT version || ' ' || name || ' ' || typeof(applied_at) || ' ' || applied_at "
                      "FROM schema_migrations ORDER BY version");
}

TEST(OpenPrivateDatabase, a_new_data_directory_gets_its_sub_directories_and_the_version_3_schema) {
  TempDir tmp;
  // Neither of the two folders exists yet, so the open has to create the parent as well.
  const auto dir = tmp.path() / "app-data" / "private";
  const auto before = system_millis();
  auto db = open_private_database(dir);
  const auto after = system_millis();
  ASSERT_TRUE(db) << db.error();

  for (const char* sub : {"assets", "backups", "logs"}) {
    EXPECT_TRUE(std::filesystem::is_directory(dir / sub)) << sub;
    EXPECT_TRUE(std::filesystem::is_empty(dir / sub)) << sub;
  }
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "vellumo-private.sqlite3"));

  EXPECT_THAT(query_column(dir, "SELECT version || ' ' || name FROM schema_migrations ORDER BY version"),
              ElementsAre("1 initial", "2 resource-metadata", "3 general-cheques"));
  EXPECT_THAT(query_column(dir, "SELECT typeof(applied_at) FROM schema_migrations"),
              ElementsAre("integer", "integer", "integer"));
  // Milliseconds, not seconds: within the wall-clock span of the open.
  EXPECT_GE(query_int(dir, "SELECT MIN(applied_at) FROM schema_migrations"), before - 1);
  // The millisecond of slack at both ends allows for a different rounding between the clock read
  // here and the one that stamped the rows.
  EXPECT_LE(query_int(dir, "SELECT MAX(applied_at) FROM schema_migrations"), after + 1);

  // WAL mode is stored in the file itself, so a separate connection sees it too.
  EXPECT_THAT(query_column(dir, "PRAGMA journal_mode"), ElementsAre("wal"));
  // A per-connection setting, so read on the store's own connection: 2 is
  // FULL, the log synced at every commit, so an acknowledged save survives a
  // power cut.
  auto synchronous = (*db)->with_connection([](Connection& c) -> Result<std::int64_t> {
    auto stmt = c.prepare("PRAGMA synchronous");
    if (!stmt) return stmt.error();
    // The value can be read once step has moved to the result row.
    auto row = stmt->step();
    if (!row) return row.error();
    return stmt->column_int64(0);
  });
  ASSERT_TRUE(synchronous) << synchronous.error();
  EXPECT_EQ(*synchronous, 2);
  // Each line gives name, type, the not-null flag, the default or "-", and the position in the
  // primary key. "id TEXT 1 - 2" is thus a required text without a default, second in the key; 0
  // at the end means outside the key. The column notnull is quoted because NOTNULL is also an
  // SQLite keyword.
  EXPECT_THAT(query_column(dir, "SELECT name || ' ' || type || ' ' || \"notnull\" || ' ' || COALESCE(dflt_value, '-') "
                                "|| ' ' || pk FROM pragma_table_info('private_resources')"),
              ElementsAre("resource_type TEXT 1 - 1", "id TEXT 1 - 2", "parent_id TEXT 0 - 0",
                          "payload_json TEXT 1 - 0", "revision INTEGER 1 1 0", "origin_device_id TEXT 0 - 0",
                          "sync_state TEXT 1 'pending' 0", "created_at INTEGER 1 - 0", "updated_at INTEGER 1 - 0",
                          "deleted_at INTEGER 0 - 0"));
  // The flag for id is 0 although it is the primary key, since it reports a declared NOT NULL and
  // nothing else.
  EXPECT_THAT(query_column(dir, "SELECT name || ' ' || type || ' ' || \"notnull\" || ' ' || pk "
                                "FROM pragma_table_info('host_account')"),
              ElementsAre("id INTEGER 0 1", "account_json TEXT 1 0", "updated_at INTEGER 1 0"));
  // Automatic indexes, such as the one behind a primary key, have no SQL text and are left out by
  // the IS NOT NULL.
  EXPECT_THAT(query_column(dir, "SELECT name || ': ' || sql FROM sqlite_master WHERE type = 'index' "
                                "AND tbl_name = 'private_resources' AND sql IS NOT NULL ORDER BY name"),
              ElementsAre("private_resources_parent_idx: CREATE INDEX private_resources_parent_idx ON "
                          "private_resources(resource_type, parent_id, updated_at DESC)",
                          "private_resources_sync_idx: CREATE INDEX private_resources_sync_idx ON "
                          "private_resources(sync_state, updated_at)"));
  // Migration 2 creates a table of this name along the way. One left behind would mean an
  // unfinished rebuild, and a table already there makes that step fail, as a case further down
  // shows.
  EXPECT_EQ(query_int(dir, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'private_resources_next'"), 0);
}

// Stored files were migrated by these very bytes: a step's text may never
// change after its release, and a step added without its copy fails here.
TEST(Migrations, every_step_runs_exactly_the_text_checked_in_for_its_version) {
  const std::filesystem::path fixtures = VELLUMO_MIGRATION_FIXTURES;
  std::size_t copies = 0;
  // The comparison is a bool and adds 1 for a .sql file and 0 for anything else, so other files in
  // the folder do not disturb the count.
  for (const auto& entry : std::filesystem::directory_iterator(fixtures)) copies += entry.path().extension() == ".sql";
  const auto& steps = migration_steps();
  ASSERT_EQ(steps.size(), copies) << "one checked-in copy per step";
  for (std::size_t i = 0; i < steps.size(); ++i) {
    // Ties index to version, so that steps[0] is 1 and steps[2] is 3. It ends the test before a
    // step can be compared with another step's copy.
    ASSERT_EQ(steps[i].version, static_cast<std::int64_t>(i + 1)) << "steps are numbered from 1 without a gap";
    const auto file = fixtures / ("migration_" + std::to_string(steps[i].version) + ".sql");
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << file;
    // These iterators hand over every byte, blanks and line ends included, which a formatted read
    // would skip.
    const std::string copy{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(steps[i].sql, copy) << "migration " << steps[i].version << " differs from " << file;
  }
}

TEST(OpenPrivateDatabase, the_version_3_table_accepts_exactly_the_eleven_types_and_four_sync_states) {
  TempDir tmp;
  ASSERT_TRUE(open_private_database(tmp.path()));
  std::string inserts;
  // Goes through the list in the code, so that list and the schema's CHECK have to agree: a type
  // that the CHECK lacks fails the insert, and a change in their number fails the count of 11.
  for (auto type : resource_types()) {
    // The same id 'x' serves for all of them because the primary key is the pair of type and id.
    inserts += "INSERT INTO private_resources (resource_type, id, payload_json, created_at, updated_at) VALUES ('" +
               std::string(type) + "', 'x', '{}', 1, 1);";
  }
  exec_raw(tmp.path(), inserts);
  EXPECT_EQ(query_int(tmp.path(), "SELECT COUNT(*) FROM private_resources"), 11);

  auto c = testing::open_raw(tmp.path());
  ASSERT_TRUE(c);
  // The CHECK compares case-sensitively, so 'Bank' is not the known type 'bank'.
  auto bad_type = c->exec(
      "INSERT INTO private_resources (resource_type, id, payload_json, created_at, updated_at) "
      "VALUES ('Bank', 'y', '{}', 1, 1)");
  ASSERT_FALSE(bad_type);
  EXPECT_THAT(bad_type.error().message, ::testing::HasSubstr("CHECK constraint failed"));
  // The type is valid and the id 'y' is not taken, since the insert above failed. That leaves the
  // state as the one thing to refuse.
  auto bad_state = c->exec(
      "INSERT INTO private_resources (resource_type, id, payload_json, sync_state, created_at, updated_at) "
      "VALUES ('bank', 'y', '{}', 'done', 1, 1)");
  ASSERT_FALSE(bad_state);
  EXPECT_THAT(bad_state.error().message, ::testing::HasSubstr("CHECK constraint failed"));
}

TEST(OpenPrivateDatabase, a_reopen_runs_no_migration_and_keeps_the_data) {
  TempDir tmp;
  {
    // The enclosing block destroys this handle, and with it the connection, before the file is
    // opened again.
    auto db = open_private_database(tmp.path());
    ASSERT_TRUE(db) << db.error();
    ASSERT_TRUE(save_resource(**db, "bank", "b1", std::nullopt, Json{{"name", "First"}}));
  }
  const auto rows = migration_rows(tmp.path());
  const auto objects = schema_objects(tmp.path());
  auto again = open_private_database(tmp.path());
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(migration_rows(tmp.path()), rows);
  EXPECT_EQ(schema_objects(tmp.path()), objects);
  auto bank = get_resource(**again, "bank", "b1");
  ASSERT_TRUE(bank) << bank.error();
  EXPECT_EQ(*bank, Json({{"name", "First"}}));
}

TEST(OpenPrivateDatabase, a_version_1_file_resumes_and_drops_rows_of_unknown_types) {
  TempDir tmp;
  build_fixture_at(tmp.path(), 1);
  // Without column names the values follow version 1's six columns: type, id, parent, payload,
  // created, updated. The type 'site' is accepted at this version but not at the next ones.
  exec_raw(tmp.path(),
           "INSERT INTO private_resources VALUES ('bank', 'b1', NULL, '{\"name\":\"Old\"}', 100, 200);"
           "INSERT INTO private_resources VALUES ('template', 't1', 'b1', '{}', 110, 210);"
           "INSERT INTO private_resources VALUES ('site', 's1', NULL, '{}', 120, 220);"
           // A table of the schema before version 1 that migration 2 clears away.
           "CREATE TABLE custom_banks (id TEXT);");
  const auto first = migration_rows(tmp.path());
  // ASSERT, because first[0] is read further down.
  ASSERT_EQ(first.size(), 1u);

  auto db = open_private_database(tmp.path());
  ASSERT_TRUE(db) << db.error();
  const auto rows = migration_rows(tmp.path());
  ASSERT_EQ(rows.size(), 3u);
  // Equal down to applied_at, so the step was neither run nor recorded a second time.
  EXPECT_EQ(rows[0], first[0]) << "migration 1 ran again";
  // The columns that version 1 did not have are filled with revision 1, 'pending' and NULL, shown
  // here as "-". Parent, payload and both times are carried over, and the 'site' row is gone.
  // COALESCE is needed because a single NULL would turn the whole line into NULL.
  EXPECT_THAT(query_column(tmp.path(),
                           "SELECT resource_type || ' ' || id || ' ' || COALESCE(parent_id, '-') || ' ' || "
                           "payload_json || ' ' || revision || ' ' || sync_state || ' ' || created_at || ' ' || "
                           "updated_at || ' ' || COALESCE(origin_device_id, '-') || ' ' || COALESCE(deleted_at, '-') "
                           "FROM private_resources ORDER BY resource_type, id"),
              ElementsAre("bank b1 - {\"name\":\"Old\"} 1 pending 100 200 - -",
                          "template t1 b1 {} 1 pending 110 210 - -"));
  EXPECT_EQ(query_int(tmp.path(), "SELECT COUNT(*) FROM sqlite_master WHERE name = 'custom_banks'"), 0);
}

TEST(OpenPrivateDatabase, a_version_2_file_resumes_with_its_replication_columns_intact) {
  TempDir tmp;
  build_fixture_at(tmp.path(), 2);
  // The values differ from the defaults on purpose: with revision 5, 'synced' and a deletion time,
  // a rebuild that left out a column would show up as a fall back to 1, 'pending' or NULL.
  exec_raw(tmp.path(),
           "INSERT INTO private_resources VALUES ('payee', 'p1', NULL, '{}', 5, 'dev-9', 'synced', 100, 200, 300);");
  const auto earlier = migration_rows(tmp.path());
  ASSERT_EQ(earlier.size(), 2u);
  {
    // Shows that the file really stands at version 2: chequebook is refused here and accepted
    // after the open below. The block closes this connection before the store is opened.
    auto c = testing::open_raw(tmp.path());
    ASSERT_TRUE(c);
    auto refused = c->exec(
        "INSERT INTO private_resources (resource_type, id, payload_json, created_at, updated_at) "
        "VALUES ('chequebook', 'cb0', '{}', 1, 1)");
    ASSERT_FALSE(refused) << "version 2 knows 9 types only";
    EXPECT_THAT(refused.error().message, ::testing::HasSubstr("CHECK constraint failed"));
  }

  auto db = open_private_database(tmp.path());
  ASSERT_TRUE(db) << db.error();
  const auto rows = migration_rows(tmp.path());
  ASSERT_EQ(rows.size(), 3u);
  // The first two rows are unchanged and the third is the one that the open added.
  EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 2), earlier);
  // No COALESCE this time: all of these columns hold a value, and one that was lost would turn the
  // line into "NULL" and fail the comparison.
  EXPECT_THAT(query_column(tmp.path(), "SELECT id || ' ' || revision || ' ' || origin_device_id || ' ' || sync_state || "
                                       "' ' || created_at || ' ' || updated_at || ' ' || deleted_at FROM private_resources"),
              ElementsAre("p1 5 dev-9 synced 100 200 300"));
  // The widened CHECK admits the two types version 3 brought.
  EXPECT_TRUE(save_resource(**db, "chequebook", "cb1", std::nullopt, Json::object()));
  EXPECT_TRUE(save_resource(**db, "general-cheque", "g1", "cb1", Json::object()));
}

TEST(OpenPrivateDatabase, a_file_recorded_above_version_3_is_refused_and_left_untouched) {
  TempDir tmp;
  build_fixture_at(tmp.path(), 3);
  // The tables themselves are still those of version 3. The recorded number alone marks the file
  // as newer.
  exec_raw(tmp.path(), "INSERT INTO schema_migrations VALUES (4, 'from-the-future', 1);");
  const auto objects = schema_objects(tmp.path());
  const auto rows = migration_rows(tmp.path());

  auto db = open_private_database(tmp.path());
  ASSERT_FALSE(db);
  EXPECT_EQ(db.error().message, "Expected private schema version 3, found 4");
  // The refusal has to come before anything is written, so both the schema and the recorded rows
  // are compared with their earlier state.
  EXPECT_EQ(schema_objects(tmp.path()), objects);
  EXPECT_EQ(migration_rows(tmp.path()), rows);
}

TEST(OpenPrivateDatabase, a_failing_migration_names_itself_and_leaves_the_file_at_the_previous_version) {
  TempDir tmp;
  build_fixture_at(tmp.path(), 1);
  // private_resources_next takes the name that migration 2 wants to create, so the step fails part
  // of the way through. payees is a table that it drops before that point, which lets the schema
  // comparison show whether the drop was undone.
  exec_raw(tmp.path(),
           "CREATE TABLE private_resources_next (x INTEGER);"
           "CREATE TABLE payees (id TEXT);"
           "INSERT INTO private_resources VALUES ('bank', 'b1', NULL, '{}', 1, 1);");
  const auto objects = schema_objects(tmp.path());
  const std::string expected =
      "Private database migration 2 (resource-metadata) failed: table private_resources_next already exists";

  // The second attempt must fail just like the first, which shows that a failed step leaves
  // nothing behind that changes the next open.
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto db = open_private_database(tmp.path());
    ASSERT_FALSE(db);
    EXPECT_EQ(db.error().message, expected) << "attempt " << attempt;
    EXPECT_EQ(query_int(tmp.path(), "SELECT COALESCE(MAX(version), 0) FROM schema_migrations"), 1);
    // The drops before the failure were rolled back with it.
    EXPECT_EQ(schema_objects(tmp.path()), objects);
    EXPECT_EQ(query_int(tmp.path(), "SELECT COUNT(*) FROM private_resources"), 1);
  }
}

TEST(OpenPrivateDatabase, a_file_holding_the_tables_without_a_recorded_migration_is_refused) {
  TempDir tmp;
  // With no migration recorded the file counts as version 0, so migration 1 runs and meets a table
  // that is already there.
  exec_raw(tmp.path(), "CREATE TABLE host_account (id INTEGER);");
  auto db = open_private_database(tmp.path());
  ASSERT_FALSE(db);
  EXPECT_EQ(db.error().message, "Private database migration 1 (initial) failed: table host_account already exists");
  // schema_migrations exists although migration 1 failed, so this query can run. MAX over no rows
  // is NULL, which COALESCE turns into 0.
  EXPECT_EQ(query_int(tmp.path(), "SELECT COALESCE(MAX(version), 0) FROM schema_migrations"), 0);
}

// A store of `rows` payees (1 KB each) whose pages from the second on are
// overwritten with garbage where `ruined(page)` says so.
void build_ruined_store(const std::filesystem::path& dir, int rows, bool (*ruined)(std::size_t page)) {
  {
    // The enclosing block closes the store before the damage is done. The last connection to close
    // moves the log's content into the main file, so the pages overwritten below are the real
    // ones.
    auto db = open_private_database(dir);
    ASSERT_TRUE(db) << db.error();
    std::vector<CatalogRow> payees;
    for (int i = 0; i < rows; ++i) {
      payees.push_back({"payee", "p" + std::to_string(i), {{"name", std::string(1000, 'x')}}, std::nullopt});
    }
    ASSERT_TRUE(store_catalog_import(**db, {{"deviceId", "d"}}, payees));
  }
  const auto file = dir / PRIVATE_DATABASE_FILE;
  // 4096 is SQLite's default page size. A payload of a little over 1000 bytes fits about three
  // times into a page, so 600 rows make some 200 pages.
  const std::size_t pages = std::filesystem::file_size(file) / 4096;
  // Opening for reading as well keeps the content; opening for writing alone would cut the file to
  // zero bytes.
  std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
  const std::string garbage(4096, '\xAB');
  // Pages count from 0 here, and page 0 holds the file header and the schema table. With that one
  // intact the file still passes for a database, and the damage shows when further pages are read.
  for (std::size_t page = 1; page < pages; ++page) {
    if (!ruined(page)) continue;
    out.seekp(static_cast<std::streamoff>(page * 4096));
    out.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
  }
}

TEST(OpenPrivateDatabase, a_store_that_cannot_be_read_whole_or_has_lost_its_records_is_refused_naming_the_file) {
  struct Case {
    const char* what;
    void (*make)(const std::filesystem::path& dir);
    const char* says;
  };
  const Case cases[] = {
      {"a file that is not a database",
       [](const std::filesystem::path& dir) {
         std::filesystem::create_directories(dir);
         // One page of plain letters, without the header that marks an SQLite file.
         std::ofstream(dir / PRIVATE_DATABASE_FILE, std::ios::binary) << std::string(4096, 'G');
       },
       "is damaged (file is not a database)"},
      {"a store with 30 % garbage pages",
       [](const std::filesystem::path& dir) {
         // Hits three pages in ten: 1, 2, 10, 11, 12, 20 and so on.
         build_ruined_store(dir, 600, [](std::size_t page) { return page % 10 < 3; });
       },
       "is damaged ("},
      {"an empty file beside uploaded images",
       [](const std::filesystem::path& dir) {
         std::filesystem::create_directories(dir / "assets");
         // Creates a file of zero bytes, which SQLite itself takes for a new database. The
         // uploaded image next to it is the sign that records once existed.
         std::ofstream(dir / PRIVATE_DATABASE_FILE);
         std::ofstream(dir / "assets" / "0d9c4a52-4c8e-4d0e-9a55-1b2c3d4e5f60.png") << "png";
       },
       "is empty, but its assets folder holds 1 uploaded file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir tmp;
    const auto dir = tmp.path() / "private";
    c.make(dir);
    // Taken before the open, so that it can be compared with the size after the refusal.
    const auto size = std::filesystem::file_size(dir / PRIVATE_DATABASE_FILE);
    auto db = open_private_database(dir);
    ASSERT_FALSE(db);
    const std::string& text = db.error().message;
    EXPECT_THAT(text, ::testing::HasSubstr("\"" + (dir / PRIVATE_DATABASE_FILE).string() + "\""));
    EXPECT_THAT(text, ::testing::HasSubstr(c.says));
    EXPECT_THAT(text, ::testing::HasSubstr("then start the Private host again."));
    EXPECT_EQ(db.error().category, Errc::unavailable);
    EXPECT_EQ(std::filesystem::file_size(dir / PRIVATE_DATABASE_FILE), size) << "the file is left as it was";
  }
}

TEST(OpenPrivateDatabase, an_empty_file_without_uploads_is_a_new_office) {
  TempDir tmp;
  // The folder is there but empty. It takes an uploaded file, not just the folder, for an empty
  // database to be refused.
  std::filesystem::create_directories(tmp.path() / "assets");
  std::ofstream(tmp.path() / PRIVATE_DATABASE_FILE);
  auto db = open_private_database(tmp.path());
  ASSERT_TRUE(db) << db.error();
  EXPECT_EQ(check_database_health(**db).value(), PRIVATE_SCHEMA_VERSION);
}

TEST(OpenPrivateDatabase, a_store_on_a_read_only_disk_is_refused_naming_the_file) {
  TempDir tmp;
  const auto dir = tmp.path() / "private";
  std::filesystem::create_directories(dir);
  // A file system of this test process alone, made read-only once the
  // store is on it (root only: root writes through chmod).
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=8m") != 0) {
    // Reached as soon as one of the three calls fails: leaving the shared mount namespace, keeping
    // mounts from spreading back to it, and mounting the tmpfs. The calls after the failed one are
    // not tried, so nothing gets mounted outside this process.
    GTEST_SKIP() << "needs root to mount a file system";
  }
  // Creates the store while the disk can still be written. The handle is a temporary and closes
  // with this statement, which matters because a remount to read-only fails while a file is open
  // for writing.
  ASSERT_TRUE(open_private_database(dir));
  ASSERT_EQ(::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
  auto db = open_private_database(dir);
  ::umount2(dir.c_str(), MNT_DETACH);
  // Checked after the unmount, so an assertion that ends the test here does not leave the mount in
  // place.
  ASSERT_FALSE(db);
  EXPECT_THAT(db.error().message, ::testing::HasSubstr("\"" + (dir / PRIVATE_DATABASE_FILE).string() + "\""));
  EXPECT_THAT(db.error().message, ::testing::HasSubstr("read-only"));
}

TEST(OpenPrivateDatabase, a_path_blocked_by_a_file_answers_the_operating_systems_text) {
  struct Case {
    const char* what;
    std::filesystem::path blocker;  // a regular file put in the way
    std::filesystem::path data_dir;
  };
  TempDir tmp;
  // Each row works in a folder of its own, "a" to "d", so that one blocker does not affect another
  // row.
  const std::vector<Case> cases = {
      {"the data directory itself", tmp.path() / "a", tmp.path() / "a"},
      {"a parent of the data directory", tmp.path() / "b", tmp.path() / "b" / "private"},
      {"the assets sub-directory", tmp.path() / "c" / "assets", tmp.path() / "c"},
      {"the logs sub-directory", tmp.path() / "d" / "logs", tmp.path() / "d"},
  };
  for (const Case& c : cases) {
    // For the two sub-directory rows this parent is the data directory itself. It then exists, and
    // just the one sub-directory is blocked.
    std::filesystem::create_directories(c.blocker.parent_path());
    std::ofstream(c.blocker) << "in the way";
    auto db = open_private_database(c.data_dir);
    ASSERT_FALSE(db) << c.what;
    // The system's text for ENOTDIR, expected whether the file blocks the data directory, its
    // parent or a sub-directory.
    EXPECT_EQ(db.error().message, "Not a directory") << c.what;
    // In the last two rows the data directory exists, so this shows that the sub-directories are
    // made before the database file. In the first two the path leads through a regular file, which
    // exists() reports as absent without throwing.
    EXPECT_FALSE(std::filesystem::exists(c.data_dir / PRIVATE_DATABASE_FILE)) << c.what;
  }
}

}  // namespace
}  // namespace vellumo::db
