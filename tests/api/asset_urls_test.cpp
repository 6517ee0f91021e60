/*
 * Tests which asset keys are accepted, how an asset address is built from a request's Host header,
 * how such addresses are rewritten inside JSON records, and when a record's image counts as
 * present on disk. The key and address tests work on strings and JSON alone, while the presence
 * tests share a fixture that gives each test its own temporary directory. Most tests walk a table
 * of cases and print the input on failure, so a broken rule shows which row it hit.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "private_server/api/rules/asset_files.hpp"
#include "private_server/api/rules/asset_urls.hpp"

namespace vellumo::api {
namespace {

constexpr const char* KEY = "0f8c2b1e-3a4d-4c5e-9f60-718293a4b5c6.png";

// Passing nullopt leaves the Host header out, while an empty string adds it with no value; the
// address cases cover both. The device header is there so that the lookup has to pick Host from
// among others.
Headers with_host(std::optional<std::string> host) {
  Headers headers;
  headers.add("X-Device-Id", "dev");
  if (host) headers.add("Host", *host);
  return headers;
}

TEST(AssetKeys, onlyLettersDigitsHyphensAndSingleDotsPass) {
  struct Case {
    const char* key;
    bool valid;
  };
  // A single dot passes even when it is the whole key; two in a row fail anywhere. "a%2Fb" fails
  // on its percent sign, without being decoded to a slash first.
  const Case cases[] = {
      {KEY, true},           {"a.b.c", true},          {".", true},         {"LOGO-1.webp", true},
      {"", false},           {"..", false},            {"a..png", false},   {"../etc/passwd", false},
      {"a/b.png", false},    {"a\\b.png", false},      {"a b.png", false},  {"a_b.png", false},
      {"a.png?x=1", false},  {"a%2Fb", false},         {"\xC3\xA9.png", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_valid_asset_key(c.key), c.valid) << c.key;
}

TEST(AssetUrls, theHostHeaderIsUsedOnlyWhenItLooksLikeAnAddress) {
  struct Case {
    std::optional<std::string> host;
    const char* base;
  };
  // Accepted hosts keep their port, or go without one as given. A host with a space, tab,
  // underscore, "@", slash or non-ASCII byte is dropped whole, and the address falls back to
  // loopback on port 3584.
  const Case cases[] = {
      {"192.168.1.20:3584", "http://192.168.1.20:3584"},
      {"[fe80::1]:3584", "http://[fe80::1]:3584"},
      {"OFFICE-PC", "http://OFFICE-PC"},
      {"office-pc.local:3584", "http://office-pc.local:3584"},
      {std::nullopt, "http://127.0.0.1:3584"},
      {"", "http://127.0.0.1:3584"},
      {"evil host", "http://127.0.0.1:3584"},
      {"evil_host", "http://127.0.0.1:3584"},
      {"a\tb", "http://127.0.0.1:3584"},
      {"x@evil.example", "http://127.0.0.1:3584"},
      {"evil.example/path", "http://127.0.0.1:3584"},
      {"h\xC3\xB4te", "http://127.0.0.1:3584"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(asset_url(with_host(c.host), KEY), std::string(c.base) + "/assets/" + KEY) << c.host.value_or("(none)");
  }
  // Header names match whatever their case, and of two Host headers the one added first wins.
  Headers two;
  two.add("host", "10.0.0.5:3584");
  two.add("Host", "10.0.0.6:3584");
  EXPECT_EQ(asset_url(two, "k.png"), "http://10.0.0.5:3584/assets/k.png");
}

TEST(AssetUrls, rewritingReachesEveryDepthButOnlyTheFourImageKeysWithValidKeys) {
  // The key is what follows the first "/assets/". In "twice" that is "b/assets/c.png", whose slash
  // makes it invalid, so the value stays; taking the last marker would wrongly yield "c.png". Text
  // before the marker does not matter, as "x/assets/deep.png" shows, and an image key that holds
  // an object is searched like any other.
  Json record = Json::parse(R"({
    "logoUrl": "https://cloud.example.com/assets/bank.png",
    "imageUrl": "http://10.0.0.9:3584/assets/a/b.png",
    "companyLogoUrl": null,
    "originalImageUrl": "http://127.0.0.1:3584/assets/orig.jpg?v=2",
    "otherUrl": "http://10.0.0.9:3584/assets/other.png",
    "bank": {"logoUrl": "/assets/nested.png", "imageUrl": {"logoUrl": "x/assets/deep.png"}},
    "cheques": [{"template": {"imageUrl": "http://old/assets/t.png"}}, "http://old/assets/plain.png"],
    "noAsset": {"imageUrl": "http://old/images/t.png"},
    "twice": {"imageUrl": "http://a/assets/b/assets/c.png"}
  })");
  rewrite_asset_urls(record, with_host("192.168.1.20:3584"));
  const Json expected = Json::parse(R"({
    "logoUrl": "http://192.168.1.20:3584/assets/bank.png",
    "imageUrl": "http://10.0.0.9:3584/assets/a/b.png",
    "companyLogoUrl": null,
    "originalImageUrl": "http://127.0.0.1:3584/assets/orig.jpg?v=2",
    "otherUrl": "http://10.0.0.9:3584/assets/other.png",
    "bank": {"logoUrl": "http://192.168.1.20:3584/assets/nested.png",
             "imageUrl": {"logoUrl": "http://192.168.1.20:3584/assets/deep.png"}},
    "cheques": [{"template": {"imageUrl": "http://192.168.1.20:3584/assets/t.png"}}, "http://old/assets/plain.png"],
    "noAsset": {"imageUrl": "http://old/images/t.png"},
    "twice": {"imageUrl": "http://a/assets/b/assets/c.png"}
  })");
  EXPECT_EQ(record, expected);

  // The root may be an array, and elements that are neither objects nor arrays come through
  // unchanged.
  Json list = Json::parse(R"([{"imageUrl":"http://x/assets/k.png"}, 5, null])");
  rewrite_asset_urls(list, with_host(std::nullopt));
  EXPECT_EQ(list.dump(), R"([{"imageUrl":"http://127.0.0.1:3584/assets/k.png"},5,null])");
}

class AssetPresence : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    // Two random numbers in the name keep test runs at the same time out of each other's
    // directories.
    dir_ = std::filesystem::temp_directory_path() / ("vellumo-assets-" + std::to_string(rd()) + std::to_string(rd()));
    // Creates the fixture directory too, as the parent of a folder that carries an image's name.
    std::filesystem::create_directories(dir_ / "folder.png");
    std::ofstream(dir_ / "present.png") << "png";
  }
  void TearDown() override {
    // With an error code, remove_all reports a failed clean-up here instead of throwing.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::filesystem::path dir_;
};

TEST_F(AssetPresence, aRecordNamingAnAssetNeedsItsRegularFile) {
  struct Case {
    const char* record;
    bool present;
  };
  // The file is found by the name in the URL, not by the key field's value: "k" matches no file,
  // yet the present.png row passes. The key field only decides whether the record names an asset,
  // and it must be a string, so 5 counts as naming none.
  const Case cases[] = {
      {R"({"imageUrl":"http://x/assets/missing.png"})", true},  // no key field: names no asset
      {R"({"imageKey":5,"imageUrl":"http://x/assets/missing.png"})", true},
      {R"({"imageKey":"k","imageUrl":"http://any.host/assets/present.png"})", true},
      {R"({"imageKey":"k","imageUrl":"http://x/assets/missing.png"})", false},
      {R"({"imageKey":"k","imageUrl":"http://x/assets/folder.png"})", false},
      {R"({"imageKey":"k","imageUrl":"http://x/assets/../present.png"})", false},
      {R"({"imageKey":"k","imageUrl":"http://x/images/present.png"})", false},
      {R"({"imageKey":"k","imageUrl":null})", false},
      {R"({"imageKey":"k"})", false},
      {R"(["imageKey"])", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(asset_is_present(dir_, Json::parse(c.record), "imageKey", "imageUrl"), c.present) << c.record;
  }
  // A missing asset directory gives false, not an exception.
  EXPECT_FALSE(asset_is_present(dir_ / "gone", Json::parse(R"({"logoKey":"k","logoUrl":"/assets/present.png"})"),
                                "logoKey", "logoUrl"));
}

// Catalog readiness counts a file as present exactly when the /assets/ route
// would serve it: a link to a file, or a file with a second name, is neither.
TEST_F(AssetPresence, presenceAndTheAssetsRouteFollowOneRule) {
  // The hard link needs a target of its own: linking to present.png would give that file a second
  // name as well, and its row expects it to be served.
  std::ofstream(dir_ / "elsewhere.png") << "png";
  std::filesystem::create_symlink(dir_ / "present.png", dir_ / "link.png");
  std::filesystem::create_hard_link(dir_ / "elsewhere.png", dir_ / "second-name.png");
  struct Case {
    const char* name;
    bool served;
  };
  const Case cases[] = {
      {"present.png", true},       {"link.png", false},    {"second-name.png", false},
      {"folder.png", false},       {"missing.png", false},
  };
  for (const auto& c : cases) {
    const auto read = read_asset_file(dir_, c.name);
    EXPECT_EQ(std::holds_alternative<std::string>(read), c.served) << c.name;
    // Links, folders and absent files all give the same FileMissing answer.
    if (!c.served) {
      EXPECT_TRUE(std::holds_alternative<FileMissing>(read)) << c.name;
    }
    const Json record = {{"logoKey", "k"}, {"logoUrl", std::string("http://x/assets/") + c.name}};
    EXPECT_EQ(asset_is_present(dir_, record, "logoKey", "logoUrl"), c.served) << c.name;
    EXPECT_EQ(is_served_asset(dir_, c.name), c.served) << c.name;
  }
}

}  // namespace
}  // namespace vellumo::api
