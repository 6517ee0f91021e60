/*
 * Drives image uploads, deletes, asset reads and catalog queries over HTTP against a running host,
 * then looks at the assets folder and the database to see what each request left behind. An upload
 * writes a file under a generated key, an asset-metadata record with its content type and, when a
 * catalog key was sent, a catalog-asset record that points to the file. Reads, lookups and
 * readiness depend on those pieces, so the tests upload first and then remove or alter one piece
 * to see the answer change. Many refusal cases also pin the order of the checks, since an earlier
 * check hides a later one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>

#include "private_server/database/resource_store.hpp"
#include "route_test_support.hpp"

namespace vellumo::test {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Both messages are compared as whole texts, so a change of wording in the host must be repeated
// here.
constexpr const char* UNSUPPORTED = "Only PNG, JPEG, WebP, GIF, and BMP images can be uploaded.";
constexpr const char* PARSE_ERROR = "Error parsing `multipart/form-data` request";

// Binary mode keeps the bytes unchanged. A file that cannot be opened reads as an empty text, so
// comparing it with the PNG bytes fails instead of throwing.
std::string file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// GoogleTest builds a new fixture object for each test, so each one has its own host, and the
// asset counts include only what that test uploaded.
class Uploads : public ::testing::Test {
 protected:
  void SetUp() override { set_up_host(host); }

  // Uploads the small PNG and returns the "upload" object of the answer, with its key and url. An
  // empty argument leaves the catalogKey part out altogether, which is not the same as sending it
  // empty: an empty part is refused. The status check is an EXPECT because ASSERT macros can only
  // be used in functions that return void.
  json upload_png(const std::string& catalog_key = {}) {
    std::vector<FormPart> parts = {{"assetType", std::nullopt, "bank-logo"}, {"file", "image/png", PNG_1X1}};
    if (!catalog_key.empty()) parts.push_back({"catalogKey", std::nullopt, catalog_key});
    auto res = host.request(upload_request(form_body(parts)));
    EXPECT_EQ(res.status, 200) << res.body;
    return res.json()["upload"];
  }

  // Counts the direct entries of the assets folder, directories and links included, so a leftover
  // of a refused upload would show up here under any name.
  std::size_t asset_count() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(host.assets_dir()), fs::directory_iterator()));
  }

  HostFixture host;
};

TEST_F(Uploads, APngIsStoredUnderANewKeyAndServedBackWithoutADeviceHeader) {
  json upload = upload_png();
  const std::string key = upload["key"];
  // The pattern is a version 4 UUID in lower case: the third group starts with 4 and the fourth
  // with 8, 9, a or b. The extension comes from the image type.
  EXPECT_TRUE(std::regex_match(key, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\\.png")));
  EXPECT_EQ(upload["url"], "http://127.0.0.1:" + std::to_string(host.port()) + "/assets/" + key);
  EXPECT_EQ(upload.size(), 2u);
  EXPECT_EQ(file_bytes(host.assets_dir() / key), PNG_1X1);
  auto meta = db::get_resource(*host.database(), "asset-metadata", key);
  // The result has two layers: the outer one says whether the read worked, the inner one whether
  // the record exists. Both must hold before the double dereference below.
  ASSERT_TRUE(meta && *meta);
  EXPECT_EQ(**meta, (json{{"contentType", "image/png"}}));

  auto served = host.get("/assets/" + key);
  EXPECT_EQ(served.status, 200);
  EXPECT_EQ(served.body, PNG_1X1);
  EXPECT_EQ(served.header("content-type"), "image/png");
  EXPECT_EQ(served.header("x-content-type-options"), "nosniff");
  EXPECT_EQ(served.header("content-security-policy"), "default-src 'none'");
  EXPECT_EQ(served.header("content-disposition"), "inline");
}

TEST_F(Uploads, TheUrlNamesTheHostTheRequestCameBy) {
  auto res = host.request(upload_request(form_body({{"file", "image/png", PNG_1X1}})).header("Host", "192.168.1.20:3584"));
  ASSERT_EQ(res.status, 200);
  const std::string key = res.json()["upload"]["key"];
  // The address is built from the Host header as sent, port included, even though the request
  // reached the host by another address.
  EXPECT_EQ(res.json()["upload"]["url"], "http://192.168.1.20:3584/assets/" + key);
}

TEST_F(Uploads, DeclaredTypesAreMatchedIgnoringCaseAndParametersAndCheckedAgainstTheBytes) {
  const std::string jpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "JFIF rest";
  // The length is given because the text contains zero bytes; without it the string would end
  // after "RIFF\x10", 5 bytes instead of 16.
  const std::string webp("RIFF\x10\x00\x00\x00WEBPVP8 ", 16);
  // A 1x1 24-bit bitmap: the file header (size 58, pixels at 54), a 40-byte
  // info header and one padded row.
  auto bitmap = [](std::uint32_t file_size, std::uint32_t pixels_at, std::uint32_t info_size) {
    std::string b = "BM";
    auto put = [&b](std::uint32_t v) {
      // Writes the value lowest byte first, as bitmap headers need: 58 becomes 3A 00 00 00.
      for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    put(file_size);
    put(0);
    put(pixels_at);
    put(info_size);
    // The two letters and four numbers take 18 bytes, and zeros fill the rest up to 58. The real
    // size is the same whatever file_size claims, which is how the row with 900 becomes a
    // truncated file.
    b.resize(58, '\0');
    return b;
  };
  struct Case {
    std::optional<std::string> declared;
    std::string bytes;
    std::string extension;  // empty: refused with 415
  };
  // A row passes only when the declared type is supported and the bytes bear it out. PNG bytes
  // declared as JPEG are refused, and so are PNG bytes with no type or a generic one: the type is
  // not worked out from the content alone.
  const std::vector<Case> cases = {
      {"IMAGE/JPEG; q=1", jpeg, "jpg"},
      {" image/webp ", webp, "webp"},
      {"image/gif", "GIF87a\x01", "gif"},
      {"image/gif", "GIF89a\x01", "gif"},
      {"image/bmp", bitmap(58, 54, 40), "bmp"},
      {"image/bmp", "BM\x3a", ""},
      {"image/bmp", bitmap(58, 54, 41), ""},   // no known info header has 41 bytes
      {"image/bmp", bitmap(58, 58, 40), ""},   // the pixels would start past the end
      {"image/bmp", bitmap(58, 30, 40), ""},   // the pixels would overlap the info header
      {"image/bmp", bitmap(900, 54, 40), ""},  // a truncated file
      {"image/jpg", jpeg, ""},
      {std::nullopt, PNG_1X1, ""},
      {"application/octet-stream", PNG_1X1, ""},
      {"image/svg+xml", "<svg xmlns='http://www.w3.org/2000/svg'/>", ""},
      {"image/png", "this is text, not an image", ""},
      {"image/png", "", ""},
      {"image/jpeg", PNG_1X1, ""},
      {"image/webp", std::string("RIFF\x10\x00\x00\x00WAVEfmt ", 16), ""},
  };
  for (const auto& c : cases) {
    auto res = host.request(upload_request(form_body({{"file", c.declared, c.bytes}})));
    if (c.extension.empty()) {
      EXPECT_EQ(res.status, 415) << c.declared.value_or("(none)");
      EXPECT_EQ(res.json(), (json{{"error", UNSUPPORTED}}));
      continue;
    }
    ASSERT_EQ(res.status, 200) << c.declared.value_or("(none)") << res.body;
    const std::string key = res.json()["upload"]["key"];
    EXPECT_EQ(fs::path(key).extension(), "." + c.extension);
    auto meta = db::get_resource(*host.database(), "asset-metadata", key);
    ASSERT_TRUE(meta && *meta);
    // JPEG is the one type here whose extension differs from its subtype: the file ends in .jpg
    // while the record says image/jpeg.
    EXPECT_EQ((**meta)["contentType"], "image/" + std::string(c.extension == "jpg" ? "jpeg" : c.extension));
    EXPECT_EQ(host.get("/assets/" + key).header("content-type"), (**meta)["contentType"].get<std::string>());
  }
  // The five files are the JPEG, the WebP, the two GIFs and the one well-formed bitmap.
  EXPECT_EQ(asset_count(), 5u);  // refused uploads leave nothing behind
}

TEST_F(Uploads, TheLastPartOfANameWinsWithItsType) {
  // The later part replaces the earlier one as a whole. Its missing type is not filled in from the
  // first part, so the upload is refused although both hold the same PNG.
  auto second_untyped = host.request(upload_request(form_body({{"file", "image/png", PNG_1X1}, {"file", std::nullopt, PNG_1X1}})));
  EXPECT_EQ(second_untyped.status, 415);
  auto second_typed = host.request(upload_request(form_body({{"file", std::nullopt, "x"}, {"file", "image/png", PNG_1X1}})));
  ASSERT_EQ(second_typed.status, 200);
  EXPECT_EQ(file_bytes(host.assets_dir() / second_typed.json()["upload"]["key"].get<std::string>()), PNG_1X1);
}

TEST_F(Uploads, AMetadataRequestAnswersFourNullsAndStoresNothing) {
  const json nulls = {{"metadata", {{"dpiX", nullptr}, {"dpiY", nullptr}, {"height", nullptr}, {"width", nullptr}}}};
  // The first form carries a good file and still stores nothing; the third has a catalog key that
  // an ordinary upload would refuse. The flag is therefore acted on before the file and the
  // catalog key are looked at.
  const std::vector<std::vector<FormPart>> forms = {
      {{"file", "image/png", PNG_1X1}, {"metadataOnly", std::nullopt, "true"}},
      {{"metadataOnly", std::nullopt, "true"}},
      {{"catalogKey", std::nullopt, "tallyquiverpro/banks/../x"}, {"metadataOnly", std::nullopt, "true"}},
  };
  for (const auto& form : forms) {
    auto res = host.request(upload_request(form_body(form)));
    EXPECT_EQ(res.status, 200);
    EXPECT_EQ(res.json(), nulls);
  }
  // Only the exact text "true" turns the flag on. Other spellings leave an ordinary upload, which
  // then fails for want of a file.
  for (std::string flag : {"True", "1", "true "}) {
    auto res = host.request(upload_request(form_body({{"metadataOnly", std::nullopt, flag}})));
    EXPECT_EQ(res.status, 400) << flag;
    EXPECT_EQ(res.json()["error"], "file is required.");
  }
  EXPECT_EQ(asset_count(), 0u);
}

TEST_F(Uploads, CatalogKeysAreCheckedBeforeTheFileAndAValidOneIsRecorded) {
  // These forms have no file part, yet the answer names the catalog key and not the missing file,
  // which shows that the key is checked first.
  for (std::string bad : {"Tallyquiverpro/banks/x.png", "/tallyquiverpro/banks/x.png", "tallyquiverpro/banks/../x.png",
                          "", "tallyquiverpro/other/x.png", "tallyquiverpro/bank"}) {
    auto res = host.request(upload_request(form_body({{"catalogKey", std::nullopt, bad}})));
    EXPECT_EQ(res.status, 400) << bad;
    EXPECT_EQ(res.json(), (json{{"error", "Invalid catalog asset key."}})) << bad;
  }
  // Not valid UTF-8: the key reads as the empty text.
  EXPECT_EQ(host.request(upload_request(form_body({{"catalogKey", std::nullopt, "tallyquiverpro/banks/\xff"}}))).status, 400);

  // A space inside the name is allowed, and the key is recorded exactly as sent.
  const std::string catalog_key = "tallyquiverpro/banks/emirates nbd.png";
  json upload = upload_png(catalog_key);
  auto row = db::get_resource(*host.database(), "catalog-asset", catalog_key);
  ASSERT_TRUE(row && *row);
  EXPECT_EQ(**row, (json{{"contentType", "image/png"}, {"key", upload["key"]}}));
}

TEST_F(Uploads, MissingFileAndUnreadableBodiesAreRefused) {
  auto no_file = host.request(upload_request(form_body({{"assetType", std::nullopt, "company-logo"}})));
  EXPECT_EQ(no_file.status, 400);
  EXPECT_EQ(no_file.json(), (json{{"error", "file is required."}}));

  std::string whole = form_body({{"file", "image/png", PNG_1X1}});
  auto truncated = host.request(upload_request(whole.substr(0, whole.size() - 12)));
  EXPECT_EQ(truncated.status, 400);
  EXPECT_EQ(truncated.json()["error"], PARSE_ERROR);

  // The filler is 10 MiB plus 512 KiB, 11010048 bytes, added after valid PNG bytes, so the size
  // and not the content causes the refusal.
  auto big = upload_request(form_body({{"file", "image/png", PNG_1X1 + std::string((10 << 20) + (1 << 19), 'x')}}));
  auto over = host.request(big);
  EXPECT_EQ(over.status, 400);
  EXPECT_EQ(over.json()["error"], PARSE_ERROR);
  // A chunked request announces no total length, so the excess can only be noticed while the body
  // is being read. The answer must be the same.
  big.chunked = true;
  auto over_chunked = host.request(big);
  EXPECT_EQ(over_chunked.status, 400);
  EXPECT_EQ(over_chunked.json()["error"], PARSE_ERROR);

  // The connection ends before the announced length arrives.
  std::string head = "POST /api/app/uploads/image HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Device-Id: " + std::string(HOST_DEVICE) +
                     "\r\nContent-Type: multipart/form-data; boundary=" + BOUNDARY +
                     "\r\nContent-Length: " + std::to_string(whole.size()) + "\r\n\r\n";
  std::string answer = send_and_half_close(host.port(), head + whole.substr(0, 40));
  // Searching backwards from position 0 can match only at the start, so a result of 0 means that
  // the answer begins with this text.
  EXPECT_EQ(answer.rfind("HTTP/1.1 400", 0), 0u) << answer;
  EXPECT_NE(answer.find(PARSE_ERROR), std::string::npos);
  EXPECT_EQ(asset_count(), 0u);
}

TEST_F(Uploads, TheContentTypeIsCheckedBeforeTheGuardAndTheGuardBeforeTheBody) {
  auto json_body = host.request(HttpRequest::json("POST", "/api/app/uploads/image", "{}"));
  // A wrong content type is answered in plain text, unlike the JSON errors that the guard and the
  // upload itself give.
  EXPECT_EQ(json_body.status, 400);
  EXPECT_EQ(json_body.header("content-type").value_or("").rfind("text/plain", 0), 0u);

  // The connection is kept in a variable so that the test can ask, after the refusal, whether the
  // host closed it.
  auto connection = host.connect();
  auto refused = connection.send(upload_request(form_body({{"file", "image/png", PNG_1X1}}), std::nullopt));
  EXPECT_EQ(refused.status, 403);
  EXPECT_EQ(refused.json()["code"], "registration_invalid");
  // The unread body is never taken for a request: the host closes, and the
  // next connection is served normally.
  EXPECT_TRUE(connection.closed_by_peer());
  EXPECT_EQ(host.request(upload_request(form_body({{"file", "image/png", PNG_1X1}}))).status, 200);
}

TEST_F(Uploads, DeleteRemovesFileAndRecordAndChecksTheKey) {
  const std::string key = upload_png()["key"];
  // The second round deletes a key that is already gone and must get the same answer, so a client
  // can repeat a delete without harm.
  for (int round = 0; round < 2; ++round) {
    auto res = host.request(json_request("POST", "/api/app/uploads/delete", {{"key", key}}));
    EXPECT_EQ(res.status, 200);
    EXPECT_EQ(res.body, R"({"ok":true})");
  }
  EXPECT_FALSE(fs::exists(host.assets_dir() / key));
  auto meta = db::get_resource(*host.database(), "asset-metadata", key);
  // The read itself must succeed; only the inner layer is empty once the record is gone.
  ASSERT_TRUE(meta);
  EXPECT_FALSE(*meta);

  struct Case {
    json body;
    std::string error;
  };
  // A blank, missing or non-text key counts as not given, while a text of the wrong form is
  // invalid. The key is not trimmed first: a leading space before a well-formed key makes it
  // invalid instead of being dropped.
  const std::vector<Case> cases = {
      {{{"key", "  "}}, "key is required."},  {json::object(), "key is required."},
      {{{"key", 7}}, "key is required."},     {json::array(), "key is required."},
      {{{"key", "a/b.png"}}, "Invalid asset key."}, {{{"key", "..png"}}, "Invalid asset key."},
      {{{"key", " " + key}}, "Invalid asset key."},
      {{{"key", std::string(256, 'a') + ".png"}}, "Invalid asset key."},
  };
  for (const auto& c : cases) {
    auto res = host.request(json_request("POST", "/api/app/uploads/delete", c.body));
    EXPECT_EQ(res.status, 400) << c.body;
    EXPECT_EQ(res.json(), (json{{"error", c.error}})) << c.body;
  }
  EXPECT_EQ(host.request(json_request("POST", "/api/app/uploads/delete", {{"key", key}}, std::nullopt)).status, 403);
}

TEST_F(Uploads, DeleteNeverRemovesADirectory) {
  // The name passes the key check, since the answer is 500 and not 400. The directory is empty on
  // purpose: std::filesystem::remove would delete an empty directory without complaint, so the
  // file type has to be checked before removal.
  fs::create_directory(host.assets_dir() / "keep.d");
  auto res = host.request(json_request("POST", "/api/app/uploads/delete", {{"key", "keep.d"}}));
  EXPECT_EQ(res.status, 500);
  EXPECT_TRUE(fs::is_directory(host.assets_dir() / "keep.d"));
}

TEST_F(Uploads, AssetReadsAnswerBareStatusesAndServeOnlyRegularFiles) {
  const std::string key = upload_png()["key"];
  fs::create_directory(host.assets_dir() / "folder");
  fs::create_symlink(host.data_dir() / "vellumo-private.sqlite3", host.assets_dir() / "link.png");
  // A second name of a file outside the folder (a local user could link the database in).
  fs::create_hard_link(host.data_dir() / "vellumo-private.sqlite3", host.assets_dir() / "hard.png");

  struct Case {
    std::string target;
    unsigned status;
  };
  // The target is percent-decoded before the key is checked: %2F becomes a slash and %2e%2e
  // becomes two dots, and both give 400. An overlong name gives 404 here, whereas the delete route
  // answers 400 for one.
  const std::vector<Case> cases = {
      {"/assets/a%2Fb.png", 400}, {"/assets/%2e%2e", 400}, {"/assets/a%20b.png", 400},
      {"/assets/00000000-0000-4000-8000-000000000000.png", 404}, {"/assets/.", 404},
      {"/assets/folder", 404},    {"/assets/link.png", 404},
      {"/assets/" + std::string(300, 'a') + ".png", 404}, {"/assets/hard.png", 404},
  };
  for (const auto& c : cases) {
    auto res = host.get(c.target);
    EXPECT_EQ(res.status, c.status) << c.target;
    EXPECT_EQ(res.body, "") << c.target;
  }

  // The file stays while its record goes, so it is still served, but as plain bytes. The same
  // fallback applies below when the record names a type that is not an image, so text/html never
  // reaches the client.
  ASSERT_TRUE(db::delete_resource(*host.database(), "asset-metadata", key));
  EXPECT_EQ(host.get("/assets/" + key).header("content-type"), "application/octet-stream");
  ASSERT_TRUE(db::save_resource(*host.database(), "asset-metadata", key, std::nullopt, json{{"contentType", "text/html"}}));
  EXPECT_EQ(host.get("/assets/" + key).header("content-type"), "application/octet-stream");
}

// Catalog lookups and readiness read what the uploads stored.
class Catalog : public Uploads {
 protected:
  // The key goes into the query as it stands, so callers must percent-encode it first. The helper
  // expects status 200; tests of refusals send their requests directly.
  json lookup(const std::string& key, std::optional<std::string> host_header = std::nullopt) {
    auto req = get_request("/api/private/catalog-asset?key=" + key);
    if (host_header) req.header("Host", *host_header);
    auto res = host.request(req);
    EXPECT_EQ(res.status, 200) << res.body;
    return res.json();
  }
  bool ready() {
    auto res = host.request(get_request("/api/private/catalog-status"));
    EXPECT_EQ(res.status, 200) << res.body;
    return res.json()["ready"];
  }
  // A failed ASSERT leaves only this helper, not the calling test, which would go on without the
  // record.
  void save(const char* type, const std::string& id, const json& record) {
    ASSERT_TRUE(db::save_resource(*host.database(), type, id, std::nullopt, record));
  }
};

TEST_F(Catalog, ALookupFindsTheLatestUploadOfAKeyAtTheAskingHost) {
  const std::string catalog_key = "tallyquiverpro/cheque-templates/enbd/front.png";
  const std::string encoded = "tallyquiverpro%2Fcheque-templates%2Fenbd%2Ffront.png";
  EXPECT_EQ(lookup(encoded), (json{{"found", false}}));

  const std::string first = upload_png(catalog_key)["key"];
  // The address follows the Host header of the lookup, not that of the upload: the file was
  // uploaded without this header.
  EXPECT_EQ(lookup(encoded, "192.168.1.20:3584"),
            (json{{"found", true}, {"upload", {{"key", first}, {"url", "http://192.168.1.20:3584/assets/" + first}}}}));

  // Deleting the file by its asset key is enough to make the catalog key unfound. A new upload
  // under the same catalog key then makes it found again, with the new asset key.
  ASSERT_EQ(host.request(json_request("POST", "/api/app/uploads/delete", {{"key", first}})).status, 200);
  EXPECT_EQ(lookup(encoded), (json{{"found", false}}));
  const std::string second = upload_png(catalog_key)["key"];
  EXPECT_EQ(lookup(encoded)["upload"]["key"], second);
}

TEST_F(Catalog, LookupRefusalsComeInTheirOrder) {
  // This request has neither a query nor a device, and the 400 in plain text shows that the query
  // is checked before the guard.
  auto no_query = host.request(get_request("/api/private/catalog-asset", std::nullopt));
  EXPECT_EQ(no_query.status, 400);
  EXPECT_EQ(no_query.header("content-type").value_or("").rfind("text/plain", 0), 0u);
  EXPECT_EQ(host.request(get_request("/api/private/catalog-asset?key=a&key=b")).status, 400);

  for (std::string bad : {"", "%2Ftallyquiverpro%2Fbanks%2Fx", "tallyquiverpro%2Fbanks%2F..%2Fx", "other%2Fx"}) {
    // The same bad key gives 403 to an unknown device and 400 to a known one, so the guard comes
    // before the check of the key's form.
    auto guarded = host.request(get_request("/api/private/catalog-asset?key=" + bad, "stranger"));
    EXPECT_EQ(guarded.status, 403) << bad;
    auto res = host.request(get_request("/api/private/catalog-asset?key=" + bad));
    EXPECT_EQ(res.status, 400) << bad;
    EXPECT_EQ(res.json(), (json{{"error", "Invalid catalog asset key."}})) << bad;
  }
}

TEST_F(Catalog, ReadinessNeedsABankATemplateAndEveryNamedImage) {
  EXPECT_FALSE(ready());
  // The uploads only supply files. The bank and template records are saved straight to the
  // database, so the test controls each key and address.
  const std::string logo = upload_png()["key"];
  const std::string image = upload_png()["key"];
  const std::string cloud = "https://cloud.example/api/app/private-asset?key=x";
  save("bank", "b1", {{"id", "b1"}, {"logoKey", "tallyquiverpro/banks/b1.png"}, {"logoUrl", "http://127.0.0.1:3584/assets/" + logo}});
  EXPECT_FALSE(ready());  // no template yet

  // The address names another host than the bank's, and both count: what matters is the asset it
  // points to. The original image has a null key, so it is not needed and its cloud address does
  // no harm; the same goes for bank b2 below.
  save("template", "t1", {{"id", "t1"},
                          {"imageKey", "tallyquiverpro/cheque-templates/t1.png"},
                          {"imageUrl", "http://10.0.0.9:3584/assets/" + image},
                          {"originalImageKey", nullptr},
                          {"originalImageUrl", cloud}});
  save("bank", "b2", {{"id", "b2"}, {"logoKey", nullptr}, {"logoUrl", cloud}});
  EXPECT_TRUE(ready());

  // An empty key is not null, so it still names an image, and the null address leaves that image
  // without a file.
  save("template", "t2", {{"id", "t2"}, {"originalImageKey", ""}, {"originalImageUrl", nullptr}});
  EXPECT_FALSE(ready());
  ASSERT_TRUE(db::delete_resource(*host.database(), "template", "t2"));
  EXPECT_TRUE(ready());

  // Each address fails in its own way: another path, a query after the key, and an extra folder
  // before it. The file itself is present throughout, so the form of the address alone decides.
  for (std::string url : {cloud, "http://127.0.0.1:3584/assets/" + logo + "?x=1", "http://127.0.0.1:3584/assets/sub/" + logo}) {
    save("bank", "b1", {{"id", "b1"}, {"logoKey", "k"}, {"logoUrl", url}});
    EXPECT_FALSE(ready()) << url;
  }
  save("bank", "b1", {{"id", "b1"}, {"logoKey", "k"}, {"logoUrl", "http://127.0.0.1:3584/assets/" + logo}});
  EXPECT_TRUE(ready());
  // The bank record still holds a well-formed address, but readiness also needs the file behind
  // it, so deleting the asset ends it.
  ASSERT_EQ(host.request(json_request("POST", "/api/app/uploads/delete", {{"key", logo}})).status, 200);
  EXPECT_FALSE(ready());

  EXPECT_EQ(host.request(get_request("/api/private/catalog-status", "stranger")).status, 403);
}

}  // namespace
}  // namespace vellumo::test
