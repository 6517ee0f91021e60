// The updater against a loopback manifest and package server, with throw-away
// Ed25519 keys in minisign's formats made here with OpenSSL (so the tests do
// not need the minisign tool).

#include <gtest/gtest.h>

#include <utility>

#include <boost/asio.hpp>
#include <boost/beast.hpp>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/base64.hpp"
#include "shell/plugins/minisign.hpp"
#include "shell/plugins/update_fetch.hpp"
#include "shell/plugins/update_manifest.hpp"
#include "shell/plugins/update_service.hpp"
#include "shell/plugins/update_version.hpp"

namespace fs = std::filesystem;
namespace http = boost::beast::http;
using boost::asio::ip::tcp;
using nlohmann::ordered_json;
using namespace vellumo::shell;
using namespace vellumo::shell::updater;
using vellumo::encode_base64;

namespace {

std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

// A throw-away signing key, and the files minisign would write for it.
class TestKey {
 public:
  TestKey() {
    key_ = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    RAND_bytes(key_id_, sizeof key_id_);
  }
  // The object owns the OpenSSL key. A copy would hold the same pointer and free it a second time,
  // which is why copying is deleted.
  ~TestKey() { EVP_PKEY_free(key_); }
  TestKey(const TestKey&) = delete;
  TestKey& operator=(const TestKey&) = delete;

  std::string public_key_file() const {
    std::uint8_t raw[32];
    std::size_t length = sizeof raw;
    EVP_PKEY_get_raw_public_key(key_, raw, &length);
    // The binary key record is the two letters, the 8-byte key id and the 32-byte raw key: 42
    // bytes, written as one base64 line below the comment line.
    std::vector<std::uint8_t> blob = {'E', 'd'};
    blob.insert(blob.end(), key_id_, key_id_ + 8);
    blob.insert(blob.end(), raw, raw + 32);
    return "untrusted comment: minisign public key\n" + encode_base64(blob) + "\n";
  }
  // The setting carries the whole text file in base64, so the key itself ends up encoded twice:
  // once as a line of the file and once with the file.
  std::string pubkey_setting() const { return encode_base64(bytes_of(public_key_file())); }

  // The signature file for `message`; prehashed is minisign's default form.
  std::string signature_file(std::span<const std::uint8_t> message, bool prehashed = true) const {
    // What gets signed depends on the form: the legacy form signs the message itself, the
    // prehashed one only its 64-byte BLAKE2b-512 digest.
    std::vector<std::uint8_t> signed_part(message.begin(), message.end());
    if (prehashed) {
      std::uint8_t digest[64];
      unsigned int length = 0;
      EVP_Digest(message.data(), message.size(), digest, &length, EVP_blake2b512(), nullptr);
      signed_part.assign(digest, digest + 64);
    }
    auto signature = sign(signed_part);
    // The second letter tells a reader which form was used, `D` for prehashed and `d` for legacy.
    // With the key id and the 64-byte signature the record is 2 + 8 + 64 = 74 bytes.
    std::vector<std::uint8_t> blob = {'E', static_cast<std::uint8_t>(prehashed ? 'D' : 'd')};
    blob.insert(blob.end(), key_id_, key_id_ + 8);
    blob.insert(blob.end(), signature.begin(), signature.end());
    std::string trusted = "timestamp:1765000000\tfile:vellumo";
    // The second signature covers the first signature followed by the trusted comment's text,
    // without its "trusted comment: " label. That binds the comment to this signature, so neither
    // can be exchanged alone.
    std::vector<std::uint8_t> global(signature.begin(), signature.end());
    global.insert(global.end(), trusted.begin(), trusted.end());
    return "untrusted comment: signature from minisign secret key\n" + encode_base64(blob) + "\ntrusted comment: " +
           trusted + "\n" + encode_base64(sign(global)) + "\n";
  }
  std::string signature_setting(std::span<const std::uint8_t> message, bool prehashed = true) const {
    return encode_base64(bytes_of(signature_file(message, prehashed)));
  }
  // Copies the id only; the private key stays different. Signatures then look as if they came from
  // the other key but cannot verify with it.
  void copy_key_id_from(const TestKey& other) { std::copy(other.key_id_, other.key_id_ + 8, key_id_); }

 private:
  std::vector<std::uint8_t> sign(std::span<const std::uint8_t> message) const {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // Ed25519 does its own hashing, so the digest type has to be null and the message is signed in
    // a single call instead of through updates.
    EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key_);
    std::vector<std::uint8_t> out(64);
    std::size_t length = out.size();
    EVP_DigestSign(ctx, out.data(), &length, message.data(), message.size());
    EVP_MD_CTX_free(ctx);
    return out;
  }
  EVP_PKEY* key_ = nullptr;
  std::uint8_t key_id_[8] = {};
};

// Serves fixed answers on 127.0.0.1, port 0, one connection at a time.
class LoopbackServer {
 public:
  // The tests fill this by position, as in `{package, chunked}` or `{"{}", false, 503}`, so the
  // order of the fields matters.
  struct Route {
    std::string body;
    bool chunked = false;  // no Content-Length: the client cannot know the size
    unsigned status = 200;
  };

  LoopbackServer() : acceptor_(io_, {boost::asio::ip::make_address("127.0.0.1"), 0}) {
    // The first accept must be queued before the thread starts, because `run()` returns at once
    // when the context has no work. Port 0 lets the system pick a free port, which `url()` reads
    // back.
    accept();
    thread_ = std::thread([this] { io_.run(); });
  }
  ~LoopbackServer() {
    // The pending accept would keep `run()` going forever, so the context is stopped before the
    // join. The join in turn must finish before the members the thread uses are destroyed.
    io_.stop();
    thread_.join();
  }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port()) + path;
  }
  void route(const std::string& path, Route route) {
    // Routes are replaced and hits read on the test's thread while the server thread looks them
    // up, so both maps are touched only under this mutex.
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(route);
  }
  int hits(const std::string& path) {
    std::lock_guard lock(mutex_);
    return hits_[path];
  }

 private:
  void accept() {
    acceptor_.async_accept([this](boost::system::error_code ec, tcp::socket socket) {
      if (ec) return;
      serve(std::move(socket));
      // Queued again only after `serve` has finished its blocking read and write. A client that
      // connects without sending a request would therefore hold up the ones after it.
      accept();
    });
  }
  void serve(tcp::socket socket) {
    boost::beast::flat_buffer buffer;
    http::request<http::string_body> request;
    boost::system::error_code ec;
    http::read(socket, buffer, request, ec);
    if (ec) return;
    // This answer stands when the path has no route. A matching route is copied under the lock, so
    // the response can be written without holding it.
    Route route{"not found", false, 404};
    {
      std::lock_guard lock(mutex_);
      std::string path(request.target());
      // Counted before the lookup, so requests for unknown paths count as well, and a count of 0
      // means that the path was not requested at all.
      ++hits_[path];
      if (auto it = routes_.find(path); it != routes_.end()) route = it->second;
    }
    http::response<http::string_body> response{static_cast<http::status>(route.status), 11};
    response.set(http::field::content_type, "application/octet-stream");
    response.body() = route.body;
    if (route.chunked)
      response.chunked(true);
    else
      response.prepare_payload();
    // Just one request is read per connection, so the client is told not to reuse it.
    response.keep_alive(false);
    http::write(socket, response, ec);
    socket.shutdown(tcp::socket::shutdown_both, ec);
  }

  boost::asio::io_context io_;
  tcp::acceptor acceptor_;
  std::thread thread_;
  std::mutex mutex_;
  std::map<std::string, Route> routes_;
  std::map<std::string, int> hits_;
};

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> directory_listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  // Directory iteration has no fixed order; sorting makes the listing comparable with an expected
  // vector.
  std::sort(names.begin(), names.end());
  return names;
}

// A package large enough to arrive in several chunks.
std::string package_bytes(char fill = 'N') {
  // The literal is split because `E` is a hex digit: written together, `\x7fE` would be read as
  // one escape.
  std::string bytes = "\x7f" "ELF new program ";
  bytes.append(300 * 1024, fill);
  return bytes;
}

class UpdaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep concurrently running tests apart, and the removal
    // below clears what an earlier process with the same id may have left.
    dir_ = fs::temp_directory_path() /
           ("vellumo-updater-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    target_ = dir_ / "vellumo";
    std::ofstream(target_, std::ios::binary) << "old program";
    // A mode that differs from usual defaults, so a test can tell whether an installed file took
    // over the mode of the one it replaced.
    fs::permissions(target_, fs::perms(0750));
  }
  void TearDown() override {
    std::error_code ec;
    // One test takes write permission from the directory, and its files could not be deleted
    // without giving it back. Doing so here covers a test that stopped at a failed assertion.
    fs::permissions(dir_, fs::perms::owner_all, ec);
    fs::remove_all(dir_, ec);
  }

  std::string manifest(const std::string& version, const std::string& package_path, const std::string& signature) {
    ordered_json platform = {{"url", server_.url(package_path)}};
    // An empty signature leaves the field out altogether, which is how the test for unsigned
    // packages gets its manifest.
    if (!signature.empty()) platform["signature"] = signature;
    return ordered_json{{"version", version},
                        {"notes", "Faster printing."},
                        {"pub_date", "2026-12-01T00:00:00Z"},
                        {"platforms", {{std::string(platform_key()), platform}}}}
        .dump();
  }

  UpdateService service(const TestKey& trusted, fs::path target = {}) {
    ordered_json entry = {{"endpoints", {server_.url("/api/updates/latest")}}, {"pubkey", trusted.pubkey_setting()}};
    // The last argument is `true` here, where the endpoint is the loopback server's plain http
    // URL. The tests that pass `false` use an https endpoint, a malformed one or none.
    auto settings =
        read_updater_settings(entry, *parse_semantic_version("2.56.1"), target.empty() ? target_ : target, true);
    EXPECT_TRUE(settings) << (settings ? "" : settings.error().message);
    return UpdateService(*settings);
  }

  // Publishes `package` as version `version`, signed by `signer`.
  void publish(const std::string& version, const std::string& package, const TestKey& signer, bool prehashed = true,
               bool chunked = false) {
    // The package route is set before the manifest that points to it. The signature is always made
    // over the same bytes that are served; tests that need a mismatch set the routes themselves.
    server_.route("/pkg", {package, chunked});
    server_.route("/api/updates/latest",
                  {manifest(version, "/pkg", signer.signature_setting(bytes_of(package), prehashed))});
  }

  fs::path dir_;
  fs::path target_;
  LoopbackServer server_;
};

struct Recorded {
  std::vector<ordered_json> events;
  UpdateEventSink sink() {
    // The sink keeps a pointer to this object, so the `Recorded` must outlive the download that
    // reports to it.
    return [this](const ordered_json& event) { events.push_back(event); };
  }
};

TEST_F(UpdaterTest, ANewerSignedPackageIsOfferedDownloadedWithProgressInOrderAndInstalledAtomically) {
  for (bool prehashed : {true, false}) {
    SCOPED_TRACE(prehashed ? "prehashed signature" : "legacy signature");
    // The second round starts from the old program again, as the first one installed its package
    // here. Truncating an existing file keeps its mode, so the check for 0750 still holds.
    std::ofstream(target_, std::ios::binary | std::ios::trunc) << "old program";
    TestKey key;
    // A different fill for each round makes the packages differ, so a file left from the first
    // round cannot pass for the second.
    auto package = package_bytes(prehashed ? 'P' : 'L');
    publish("2.57.0", package, key, prehashed);
    auto updater = service(key);

    auto offer = updater.check();
    ASSERT_TRUE(offer) << offer.error();
    ASSERT_TRUE(offer->has_value());
    // Comparing the dumped text checks the order of the fields too, since `ordered_json` keeps
    // them as inserted.
    EXPECT_EQ(UpdateService::describe(**offer).dump(),
              ordered_json({{"version", "2.57.0"},
                            {"body", "Faster printing."},
                            {"date", "2026-12-01T00:00:00Z"},
                            {"rid", (*offer)->rid}})
                  .dump());

    Recorded recorded;
    auto installed = updater.download_and_install((*offer)->rid, recorded.sink());
    ASSERT_TRUE(installed) << installed.error();

    // The least possible is a start, one piece of progress and the end.
    ASSERT_GE(recorded.events.size(), 3u);
    EXPECT_EQ(recorded.events.front().dump(),
              ordered_json({{"event", "Started"}, {"data", {{"contentLength", package.size()}}}}).dump());
    EXPECT_EQ(recorded.events.back().dump(), R"({"event":"Finished"})");
    std::size_t received = 0;
    // Skips the first and last event, so everything between must be progress. The chunk lengths
    // have to add up to the full package, which shows that no chunk went unreported or was
    // reported twice.
    for (std::size_t i = 1; i + 1 < recorded.events.size(); ++i) {
      EXPECT_EQ(recorded.events[i]["event"], "Progress");
      received += recorded.events[i]["data"]["chunkLength"].get<std::size_t>();
    }
    EXPECT_EQ(received, package.size());

    EXPECT_EQ(read_file(target_), package);
    EXPECT_EQ(fs::status(target_).permissions(), fs::perms(0750));
    // The target is the only entry left, so no temporary or backup file remains beside it.
    EXPECT_EQ(directory_listing(dir_), std::vector<std::string>{"vellumo"});
    // Installed offers are spent.
    EXPECT_FALSE(updater.download_and_install((*offer)->rid, recorded.sink()));
  }
}

TEST_F(UpdaterTest, TheSameVersionAnOlderOneOrItsOwnPreReleaseIsNotOffered) {
  TestKey key;
  // Build metadata does not count, so `2.56.1+build.9` equals the running version, and
  // `2.56.1-rc.1` precedes it. `2.9.99` is older because 9 is less than 56 as a number, though a
  // text comparison would put it later.
  for (const char* version : {"2.56.1", "2.56.1+build.9", "2.56.1-rc.1", "2.56.0", "2.9.99", "1.99.99"}) {
    SCOPED_TRACE(version);
    publish(version, package_bytes(), key);
    auto offer = service(key).check();
    ASSERT_TRUE(offer) << offer.error();
    EXPECT_FALSE(offer->has_value());
  }
  // Checking reads just the manifest; the package is not requested for any of these versions.
  EXPECT_EQ(server_.hits("/pkg"), 0);
}

TEST_F(UpdaterTest, AReleaseWithoutAPackageForThisPlatformIsNotOffered) {
  TestKey key;
  // Version 9.0.0 would be newer, so the missing platform entry is what prevents the offer. That
  // is a normal outcome with an empty result, not an error.
  server_.route("/api/updates/latest",
                {R"({"version":"9.0.0","platforms":{"windows-x86_64":{"url":"https://x/y","signature":"c2ln"}}})"});
  auto offer = service(key).check();
  ASSERT_TRUE(offer) << offer.error();
  EXPECT_FALSE(offer->has_value());
}

TEST_F(UpdaterTest, ATamperedPackageAWrongKeyOrAForgedKeyIdIsRefusedWithNothingWritten) {
  TestKey trusted;
  TestKey stranger;
  TestKey impostor;  // claims the trusted key's id
  impostor.copy_key_id_from(trusted);
  auto package = package_bytes();
  auto tampered = package;
  // Flips one bit and leaves the size alone, so a length check could not notice the change.
  tampered[tampered.size() / 2] ^= 1;

  struct Case {
    const char* name;
    // A reference, because `TestKey` cannot be copied. The keys are declared before the table and
    // outlive it.
    const TestKey& signer;
    std::string served;
    const char* error;
  };
  for (const Case& c : {Case{"tampered", trusted, tampered, "signature does not verify"},
                        Case{"wrong key", stranger, package, "different key"},
                        Case{"forged key id", impostor, package, "signature does not verify"}}) {
    SCOPED_TRACE(c.name);
    server_.route("/pkg", {c.served});
    // The signature is made over the intact `package` in each case, while the route above serves
    // `c.served`. In the first case the two differ; in the others the bytes match and only the
    // signer is wrong.
    server_.route("/api/updates/latest", {manifest("2.57.0", "/pkg", c.signer.signature_setting(bytes_of(package)))});
    auto updater = service(trusted);
    auto offer = updater.check();
    // The offer itself succeeds, since a check does not look at the package. The refusal has to
    // come from the download step.
    ASSERT_TRUE(offer && offer->has_value());
    Recorded recorded;
    auto installed = updater.download_and_install((*offer)->rid, recorded.sink());
    ASSERT_FALSE(installed);
    EXPECT_NE(installed.error().message.find(c.error), std::string::npos) << installed.error().message;
    EXPECT_EQ(read_file(target_), "old program");
    EXPECT_EQ(directory_listing(dir_), std::vector<std::string>{"vellumo"});
  }
}

TEST_F(UpdaterTest, AnUnsignedPackageIsRefusedBeforeItIsDownloaded) {
  TestKey key;
  server_.route("/pkg", {package_bytes()});
  server_.route("/api/updates/latest", {manifest("2.57.0", "/pkg", "")});
  auto offer = service(key).check();
  // A newer release without a signature is an error from the check itself, unlike a release with
  // no package for the platform, which gives an empty offer.
  ASSERT_FALSE(offer);
  EXPECT_EQ(offer.error().message, "The update package is not signed.");
  EXPECT_EQ(server_.hits("/pkg"), 0);
  EXPECT_EQ(read_file(target_), "old program");
}

TEST_F(UpdaterTest, AnUnwritableInstallDirectoryFailsCleanly) {
  TestKey key;
  auto package = package_bytes();
  publish("2.57.0", package, key);
  // Root writes anywhere a mode allows nothing, so as root the target sits
  // in procfs, where no file can be created.
  bool root = ::geteuid() == 0;
  fs::path target = root ? fs::path("/proc/version") : target_;
  // Remembered because the target is not always the fixture's file: as root it is the procfs
  // entry, whose text is not "old program".
  std::string before = read_file(target);
  // Reading and entering the directory stay possible, so the target can still be opened, but no
  // new file can be created beside it.
  if (!root) fs::permissions(dir_, fs::perms(0500));
  auto updater = service(key, target);
  auto offer = updater.check();
  ASSERT_TRUE(offer && offer->has_value());
  Recorded recorded;
  auto installed = updater.download_and_install((*offer)->rid, recorded.sink());
  ASSERT_FALSE(installed);
  EXPECT_NE(installed.error().message.find("is not writable"), std::string::npos) << installed.error().message;
  EXPECT_EQ(read_file(target), before);
  if (!root) {
    fs::permissions(dir_, fs::perms::owner_all);
    EXPECT_EQ(directory_listing(dir_), std::vector<std::string>{"vellumo"});
  }
}

TEST_F(UpdaterTest, APackageOfUnknownLengthStartsWithoutAContentLength) {
  TestKey key;
  auto package = package_bytes();
  publish("2.57.0", package, key, true, /*chunked=*/true);
  auto updater = service(key);
  auto offer = updater.check();
  ASSERT_TRUE(offer && offer->has_value());
  Recorded recorded;
  ASSERT_TRUE(updater.download_and_install((*offer)->rid, recorded.sink()));
  // `data` stays present as an empty object when the size is unknown, so a listener can look for
  // `contentLength` without first testing for `data`.
  EXPECT_EQ(recorded.events.front().dump(), R"({"event":"Started","data":{}})");
  EXPECT_EQ(read_file(target_), package);
}

TEST_F(UpdaterTest, AMissingPackageOrManifestFailsWithTheReason) {
  TestKey key;
  // A well-formed signature is needed even though no package exists: without one the check would
  // already refuse the release, and the 404 would not be reached.
  server_.route("/api/updates/latest", {manifest("2.57.0", "/gone", key.signature_setting(bytes_of("x")))});
  auto updater = service(key);
  auto offer = updater.check();
  ASSERT_TRUE(offer && offer->has_value());
  Recorded recorded;
  auto installed = updater.download_and_install((*offer)->rid, recorded.sink());
  ASSERT_FALSE(installed);
  EXPECT_NE(installed.error().message.find("404"), std::string::npos) << installed.error().message;
  // The status is judged before the start is announced, so a failed request produces no events at
  // all, not even `Started`.
  EXPECT_TRUE(recorded.events.empty());
  EXPECT_EQ(read_file(target_), "old program");

  // The same service is used again: its earlier successful check does not hide that the manifest
  // now answers 503.
  server_.route("/api/updates/latest", {"{}", false, 503});
  EXPECT_FALSE(updater.check());
  EXPECT_FALSE(updater.download_and_install(999, recorded.sink()));
}

TEST_F(UpdaterTest, ABuildWithoutAnEndpointOffersNothingAndAsksNoOne) {
  TestKey key;
  publish("2.57.0", package_bytes(), key);
  // Two ways to have no endpoint: an empty list, and a null value that makes the code below leave
  // the key out.
  for (ordered_json endpoints : {ordered_json::array(), ordered_json()}) {
    SCOPED_TRACE(endpoints.dump());
    ordered_json entry = {{"pubkey", key.pubkey_setting()}};
    if (!endpoints.is_null()) entry["endpoints"] = endpoints;
    auto settings = read_updater_settings(entry, *parse_semantic_version("2.56.1"), target_, false);
    ASSERT_TRUE(settings) << settings.error();
    UpdateService updater(*settings);
    EXPECT_FALSE(updater.has_endpoint());
    auto offer = updater.check();
    ASSERT_TRUE(offer) << offer.error();
    EXPECT_FALSE(offer->has_value());
  }
  // A newer release was published on the server, so the empty offers come from not asking, and the
  // count of 0 confirms it.
  EXPECT_EQ(server_.hits("/api/updates/latest"), 0);
  // A bare string is refused even though it holds a URL, and so is a list whose element is not a
  // string.
  for (ordered_json bad : {ordered_json("https://x/u"), ordered_json::array({5})}) {
    ordered_json entry = {{"pubkey", key.pubkey_setting()}, {"endpoints", bad}};
    auto settings = read_updater_settings(entry, *parse_semantic_version("2.56.1"), target_, false);
    ASSERT_FALSE(settings);
    EXPECT_EQ(settings.error().message, "The updater's endpoints are not a list of URLs.");
  }
}

TEST(UpdateUrlPolicy, OnlyHttpsUnlessATestBuildAllowsLoopbackHttp) {
  struct Case {
    const char* url;
    bool loopback_allowed;
    bool accepted;
  };
  for (const Case& c : {Case{"https://updates.example.test/api/updates/latest", false, true},
                        Case{"http://updates.example.test/api/updates/latest", false, false},
                        Case{"http://127.0.0.1:8080/latest", false, false},
                        Case{"http://127.0.0.1:8080/latest", true, true},
                        Case{"http://[::1]:8080/latest", true, true},
                        Case{"http://localhost:8080/latest", true, true},
                        Case{"http://192.168.1.4/latest", true, false},
                        Case{"http://127.example.test/latest", true, false},
                        Case{"ftp://127.0.0.1/latest", true, false},
                        Case{"file:///etc/passwd", true, false},
                        Case{"not a url", true, false}}) {
    EXPECT_EQ(bool(check_update_url(c.url, {c.loopback_allowed, 0, 0})), c.accepted) << c.url;
  }
}

TEST(UpdateManifest, RefusesWhatIsNotAReleaseManifest) {
  // Besides bodies that are not such an object, this covers a numeric version, a version with a
  // leading `v`, a missing `platforms` and a platform entry without a `url`.
  for (const char* body : {"", "[]", "{}", R"({"version":2})", R"({"version":"v2.57.0","platforms":{}})",
                           R"({"version":"2.57.0"})", R"({"version":"2.57.0","platforms":{"linux-x86_64":{"signature":"c2ln"}}})"}) {
    EXPECT_FALSE(parse_release_manifest(body, "linux-x86_64")) << body;
  }
  auto manifest = parse_release_manifest(R"({"version":"2.57.0","platforms":{"linux-x86_64":{"url":"https://a/b","signature":"c2ln"}}})",
                                         "linux-x86_64");
  ASSERT_TRUE(manifest);
  // Optional fields have different defaults when absent: the notes become an empty string, the
  // date has no value.
  EXPECT_EQ(manifest->notes, "");
  EXPECT_FALSE(manifest->pub_date);
  EXPECT_EQ(manifest->package->url, "https://a/b");
}

TEST(UpdateVersion, PrecedenceFollowsSemanticVersioning) {
  // Each version is newer than the one before it.
  const char* ordered[] = {"1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta", "1.0.0-beta.2",
                           "1.0.0-beta.11", "1.0.0-rc.1", "1.0.0", "1.0.1", "1.2.0", "1.10.0", "2.0.0"};
  // Each neighbouring pair is compared both ways, so a comparison that calls everything newer
  // would fail too. The list includes `beta.2` before `beta.11`, where numeric parts compare as
  // numbers, and `alpha.1` before `alpha.beta`, where a number ranks below a word.
  for (std::size_t i = 0; i + 1 < std::size(ordered); ++i) {
    auto older = *parse_semantic_version(ordered[i]);
    auto newer = *parse_semantic_version(ordered[i + 1]);
    EXPECT_TRUE(is_newer(newer, older)) << ordered[i + 1] << " > " << ordered[i];
    EXPECT_FALSE(is_newer(older, newer)) << ordered[i] << " < " << ordered[i + 1];
  }
  // Versions that differ only in build metadata have equal precedence.
  EXPECT_EQ(compare_precedence(*parse_semantic_version("2.56.1+a"), *parse_semantic_version("2.56.1+b")), 0);
}

TEST(Minisign, RefusesMalformedKeysAndSignatures) {
  TestKey key;
  EXPECT_TRUE(parse_minisign_public_key(key.public_key_file()));
  auto good = key.signature_file(bytes_of("x"));
  EXPECT_TRUE(parse_minisign_signature(good));
  // The second input has a record far too short for a signature. The third is cut at the last
  // "trusted", which drops the trusted comment and the global signature but leaves a complete
  // first half.
  for (const std::string& bad : {std::string(""), std::string("untrusted comment: x\nAAAA\n"), good.substr(0, good.rfind("trusted"))})
    EXPECT_FALSE(parse_minisign_signature(bad)) << bad;
  // Begins with the right two letters but holds 8 bytes instead of 42, so the length has to be
  // checked as well as the prefix.
  EXPECT_FALSE(parse_minisign_public_key("untrusted comment: x\n" + encode_base64(bytes_of("Ed short")) + "\n"));
  // A signature file also has a comment line followed by base64, but its record is 74 bytes long
  // and must not pass for a key.
  EXPECT_FALSE(parse_minisign_public_key(good));
  // A trusted comment changed after signing fails the global signature.
  auto parsed = *parse_minisign_signature(good);
  // Changed in the parsed value, so the signature over the message itself stays valid and only the
  // check of the trusted comment can fail.
  parsed.trusted_comment += " file:other";
  auto verdict = verify_minisign(*parse_minisign_public_key(key.public_key_file()), parsed, bytes_of("x"));
  ASSERT_FALSE(verdict);
  EXPECT_EQ(verdict.error().message, "The update signature's trusted comment does not verify.");
}

// Files the minisign tool wrote (minisign 0.11: `-G -W`, then `-S` and the
// legacy `-S -l` over the message below), so the formats are checked against
// the tool itself and not only against this file's own writer.
TEST(Minisign, FilesWrittenByTheMinisignToolParseAndVerify) {
  const std::string public_key_file =
      "untrusted comment: minisign public key 983AE7093A31BA0\n"
      "RWSgG6OTcK6DCan5mkGJtN5HfQAQqTjs7XpfdYul1Z80zs31qGLPmeWy\n";
  const std::string message = "VELLUMO update package stand-in\n";
  struct Case {
    const char* form;
    std::string file;
    bool prehashed;
  };
  const Case cases[] = {
      {"prehashed (the default)",
       "untrusted comment: signature from minisign secret key\n"
       "RUSgG6OTcK6DCecvuiTmbpI3etLTBCXoZKBYFBgdzda0+ye+oGEJtWTJO6cYxFgzoxLCedtaYCBiGZ18KNEYNyWE5UxzyV2jdws=\n"
       "trusted comment: file:message\n"
       "qGYbss/fMbtmS1kQVv+AAvCShztYWmQPPOfdMkWnJpkfFLPh6UE0Hq0Hi3PowO5yNIR9hfBgtv8Ds5ysQi9xAA==\n",
       true},
      {"legacy",
       "untrusted comment: signature from minisign secret key\n"
       "RWSgG6OTcK6DCcmSXIn90RS4veWvoatdlJreMPuF4+s+XVc2zlt8XoU+DYG/f+ml9+UZSeAOT66aVVya1x7i0Bb8JE1rYVpJ1wo=\n"
       "trusted comment: file:message legacy\n"
       "XdkxLMBfk8jo99HkOKo27ixqI5OjJ2rR65wWykRB9sgLbO6M7NvMsxwJgjF1Vx+pvrkeUaTvn75BiI3B4BSsCA==\n",
       false},
  };
  // As the configuration carries it: the key file base64-encoded whole.
  ordered_json entry = {{"endpoints", {"https://updates.example/latest.json"}},
                        {"pubkey", encode_base64(bytes_of(public_key_file))}};
  // The key is taken from the settings instead of being parsed directly, so the decoding of the
  // configured value is tested along with the signatures. The target path is only passed on;
  // nothing is installed here.
  auto settings = read_updater_settings(entry, *parse_semantic_version("1.0.0"), "/tmp/vellumo", false);
  ASSERT_TRUE(settings) << settings.error();
  for (const Case& c : cases) {
    auto signature = parse_minisign_signature(c.file);
    ASSERT_TRUE(signature) << c.form << ": " << signature.error();
    EXPECT_EQ(signature->prehashed, c.prehashed) << c.form;
    EXPECT_TRUE(verify_minisign(settings->public_key, *signature, bytes_of(message))) << c.form;
    // One added byte must break both forms, the legacy one directly and the prehashed one through
    // its digest.
    EXPECT_FALSE(verify_minisign(settings->public_key, *signature, bytes_of(message + "!"))) << c.form;
  }
}

}  // namespace
