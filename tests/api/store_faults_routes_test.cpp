// The host against a store that cannot take what it is asked to keep: the
// record cap on the account, a full disk and a read-only store (SQLite's
// own limits stand in for them: max_page_count, query_only), a missing or
// full assets folder, and reads served while the store's connection is
// held by a save.

#include <sched.h>
#include <sys/mount.h>

#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "private_server/database/store_fault.hpp"
#include "private_server/database/store_steps.hpp"
#include "route_test_support.hpp"

namespace vellumo::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::size_t files_in(const fs::path& dir) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

Status run_sql(const HostFixture& host, const std::string& sql) {
  return host.database()->with_connection([&](db::Connection& c) { return c.exec(sql); });
}

class StoreFaults : public ::testing::Test {
 protected:
  void SetUp() override { set_up_host(host); }

  HttpResponse save_payee(const std::string& name, std::size_t note_bytes = 0) {
    json body{{"name", name}, {"phone", ""}, {"address", std::string(note_bytes, 'n')}};
    return host.request(json_request("POST", "/api/app/payees", body));
  }

  HttpResponse upload_png() {
    return host.request(upload_request(form_body({{"file", "image/png", PNG_1X1}})));
  }

  HostFixture host;
};

TEST_F(StoreFaults, TheAccountIsHeldToTheRecordCapOnEveryRoadIn) {
  const std::string huge(9 * 1024 * 1024, 'a');
  auto profile = host.request(json_request("PUT", "/api/app/account", {{"companyAddress", huge}}));
  EXPECT_EQ(profile.status, 413) << profile.body.substr(0, 200);
  EXPECT_EQ(profile.json()["error"], db::RECORD_TOO_LARGE);

  json account = host_account_record();
  account["companyAddress"] = huge;
  auto imported = host.request(json_request("POST", "/api/private/catalog-import", {{"registration", account}}));
  EXPECT_EQ(imported.status, 413);

  // Nothing of either was kept: pairing and the probe still work with the old account.
  auto stored = db::read_host_account(*host.database());
  ASSERT_TRUE(stored && *stored);
  EXPECT_EQ((**stored)["companyAddress"], "1 Main St");
  auto probe = host.request(get_request("/api/app/validate"));
  EXPECT_EQ(probe.status, 200);
  EXPECT_LT(probe.body.size(), 4096u);
}

TEST_F(StoreFaults, AFullOrReadOnlyStoreAnswersInWordsAndHealthSaysSoUntilASaveSucceeds) {
  struct Case {
    const char* what;
    std::string break_sql;
    std::string mend_sql;
    unsigned status;
    const char* text;
  };
  const Case cases[] = {
      {"a full disk", "PRAGMA max_page_count = 1", "PRAGMA max_page_count = 1073741823", 507, db::DISK_FULL_TEXT},
      {"a read-only store", "PRAGMA query_only = 1", "PRAGMA query_only = 0", 503, db::READ_ONLY_TEXT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // max_page_count cannot go below the file's size: it stops the file growing.
    ASSERT_TRUE(run_sql(host, c.break_sql));
    auto refused = save_payee(std::string("Refused ") + c.what, 64 * 1024);
    EXPECT_EQ(refused.status, c.status) << refused.body;
    EXPECT_EQ(refused.json()["error"], c.text);

    auto health = host.get("/health");
    EXPECT_EQ(health.status, 503);
    EXPECT_EQ(health.body, c.text);
    EXPECT_EQ(host.request(get_request("/api/app/payees")).status, 200) << "reads go on";

    ASSERT_TRUE(run_sql(host, c.mend_sql));
    EXPECT_EQ(save_payee(std::string("Saved after ") + c.what, 64 * 1024).status, 200);
    auto healthy = host.get("/health");
    EXPECT_EQ(healthy.status, 200);
    EXPECT_EQ(healthy.json()["status"], "ok");
  }
}

TEST_F(StoreFaults, AnUploadWhoseRecordCannotBeStoredLeavesNoFile) {
  ASSERT_TRUE(run_sql(host, "PRAGMA query_only = 1"));
  auto res = upload_png();
  EXPECT_EQ(res.status, 503) << res.body;
  EXPECT_EQ(res.json()["error"], db::READ_ONLY_TEXT);
  EXPECT_EQ(files_in(host.assets_dir()), 0u);
}

TEST_F(StoreFaults, AnAssetsFolderRemovedWhileTheHostRunsIsMadeAgainByTheNextUpload) {
  fs::remove_all(host.assets_dir());
  auto res = upload_png();
  ASSERT_EQ(res.status, 200) << res.body;
  const std::string key = res.json()["upload"]["key"];
  EXPECT_TRUE(fs::is_regular_file(host.assets_dir() / key));
  EXPECT_EQ(host.get("/assets/" + key).body, PNG_1X1);
}

TEST(StoreFaultsOnDisk, AFullAssetsDiskAnswers507AndKeepsNoPartOfTheFile) {
  // A tiny file system over the assets folder, in a mount namespace of this
  // test (root only). The host is made after the unshare, so that its
  // threads share the namespace.
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    GTEST_SKIP() << "needs root to mount a small file system";
  }
  HostFixture host;
  set_up_host(host);
  ASSERT_EQ(::mount("tmpfs", host.assets_dir().c_str(), "tmpfs", 0, "size=64k"), 0);
  const std::string big_png = PNG_1X1 + std::string(256 * 1024, '\0');
  auto res = host.request(upload_request(form_body({{"file", "image/png", big_png}})));
  const std::size_t left = files_in(host.assets_dir());
  ::umount2(host.assets_dir().c_str(), MNT_DETACH);
  EXPECT_EQ(res.status, 507) << res.body;
  EXPECT_EQ(res.json()["error"], db::DISK_FULL_TEXT);
  EXPECT_EQ(left, 0u);
}

TEST_F(StoreFaults, ReadsAndHealthAnswerWhileTheStoresConnectionIsHeldBySomethingElse) {
  ASSERT_EQ(save_payee("Harbour").status, 200);
  ASSERT_EQ(host.request(json_request("POST", "/api/app/cheque-jobs", {{"id", "j1"}, {"payee", "Harbour"}})).status,
            200);
  ASSERT_EQ(host.request(get_request("/api/app/cheque-jobs")).status, 200);

  std::promise<void> holding, release;
  std::thread holder([&] {
    (void)host.database()->with_connection([&](db::Connection&) -> Status {
      holding.set_value();
      release.get_future().wait();
      return {};
    });
  });
  holding.get_future().wait();
  // Each answers though the store's connection is taken: none waits for it.
  auto jobs = host.request(get_request("/api/app/cheque-jobs?search=harbour"));
  auto payees = host.request(get_request("/api/app/payees"));
  auto probe = host.request(get_request("/api/app/validate"));
  auto health = host.get("/health");
  release.set_value();
  holder.join();

  EXPECT_EQ(jobs.status, 200);
  ASSERT_EQ(jobs.json()["jobs"].size(), 1u);
  EXPECT_EQ(jobs.json()["jobs"][0]["id"], "j1");
  EXPECT_EQ(payees.json()["payees"].size(), 1u);
  EXPECT_EQ(probe.status, 200);
  EXPECT_EQ(health.status, 200);
}

}  // namespace
}  // namespace vellumo::test
