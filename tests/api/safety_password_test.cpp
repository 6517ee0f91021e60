/*
 * Checks the password code from the bottom up: HMAC-SHA-256, one PBKDF2 block built on it, digest
 * comparison, the stored verifier text, and last the check a route makes on a request body. The
 * two lower layers are held against published vectors and against OpenSSL, so a failure there
 * explains failures above it. The upper layers are tested with tables of inputs that must pass or
 * be refused.
 */
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <random>
#include <string>
#include <vector>

#include "private_server/api/rules/safety_password.hpp"

namespace vellumo::api {
namespace {

std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }
std::vector<std::uint8_t> repeated(std::uint8_t byte, std::size_t count) { return std::vector<std::uint8_t>(count, byte); }

std::string hex(std::span<const std::uint8_t> data) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  // The high half of the byte comes first, so 0x0b becomes "0b" and each byte takes two
  // characters.
  for (auto b : data) out += {digits[b >> 4], digits[b & 0x0F]};
  return out;
}

// EVP_EncodeBlock writes four characters for each started group of three bytes and then a NUL,
// hence the extra byte. For 32 bytes that is 4 * 11 + 1 = 45; the resize to the returned 44 cuts
// the NUL off.
std::string base64(std::span<const std::uint8_t> data) {
  std::string out(4 * ((data.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data.data(), static_cast<int>(data.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

TEST(Hmac, matchesTheRfc4231Vectors) {
  std::vector<std::uint8_t> key_25;
  for (std::uint8_t b = 1; b <= 25; ++b) key_25.push_back(b);
  struct Case {
    std::vector<std::uint8_t> key, message;
    const char* mac;
  };
  const Case cases[] = {
      {repeated(0x0b, 20), bytes("Hi There"), "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {bytes("Jefe"), bytes("what do ya want for nothing?"),
       "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      {repeated(0xaa, 20), repeated(0xdd, 50), "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
      {key_25, repeated(0xcd, 50), "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
      // Test case 5 is given truncated to 128 bits: its first 32 hex digits.
      {repeated(0x0c, 20), bytes("Test With Truncation"), "a3b6167473100ee06e0c796c2955552b"},
      {repeated(0xaa, 131), bytes("Test Using Larger Than Block-Size Key - Hash Key First"),
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
      {repeated(0xaa, 131),
       bytes("This is a test using a larger than block-size key and a larger than block-size data. The key needs to "
             "be hashed before being used by the HMAC algorithm."),
       "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
  };
  for (const auto& c : cases) {
    const std::string mac(c.mac);
    // Compares only as many digits as the case gives, which lets the truncated vector share the
    // loop with the full ones.
    EXPECT_EQ(hex(hmac_sha256(c.key, c.message)).substr(0, mac.size()), mac);
  }
}

TEST(Hmac, agreesWithOpenSslForKeysAroundTheBlockSize) {
  // The fixed seed gives the same keys and messages on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  // SHA-256 works in blocks of 64 bytes, and HMAC hashes a longer key before use. Sizes 63, 64 and
  // 65 sit on both sides of that switch. The message is 3 * size + 1 bytes, so it is never empty:
  // 1 byte for the empty key, 193 for 64.
  for (std::size_t key_size : {0, 1, 31, 32, 63, 64, 65, 128, 200}) {
    std::vector<std::uint8_t> key(key_size), message(key_size * 3 + 1);
    for (auto& b : key) b = static_cast<std::uint8_t>(rng());
    for (auto& b : message) b = static_cast<std::uint8_t>(rng());
    std::uint8_t expected[32];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), message.data(), message.size(), expected, &length);
    EXPECT_EQ(hex(hmac_sha256(key, message)), hex({expected, length})) << key_size;
  }
}

TEST(Pbkdf2, matchesTheRfc7914VectorAndOpenSsl) {
  // RFC 7914 gives 64 bytes for P="passwd", S="salt", c=1; the first block is its first 32.
  EXPECT_EQ(hex(pbkdf2_sha256_block("passwd", "salt", 1)),
            "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc");
  struct Case {
    std::string password, salt;
    std::uint32_t iterations;
  };
  // Covers empty input, a password longer than the hash block, a salt with non-ASCII bytes and a
  // password with a NUL inside. The explicit length 9 keeps the bytes after that NUL, which a
  // plain C string would lose.
  const Case cases[] = {{"secret", "NaCl", 1000}, {"", "", 1}, {std::string(100, 'p'), "s\xC3\xA9l", 3},
                        {std::string("pass\0word", 9), "salt", 2}};
  for (const auto& c : cases) {
    // 32 bytes is exactly one SHA-256 output, so OpenSSL computes the same single block.
    std::uint8_t expected[32];
    PKCS5_PBKDF2_HMAC(c.password.data(), static_cast<int>(c.password.size()),
                      reinterpret_cast<const unsigned char*>(c.salt.data()), static_cast<int>(c.salt.size()),
                      static_cast<int>(c.iterations), EVP_sha256(), 32, expected);
    EXPECT_EQ(hex(pbkdf2_sha256_block(c.password, c.salt, c.iterations)), hex(expected)) << c.iterations;
  }
}

TEST(Digests, areEqualOnlyForExactly32MatchingBytes) {
  Digest digest{};
  for (std::size_t i = 0; i < digest.size(); ++i) digest[i] = static_cast<std::uint8_t>(i);
  std::vector<std::uint8_t> same(digest.begin(), digest.end());
  EXPECT_TRUE(digests_equal(digest, same));
  auto last_differs = same;
  // Changing only the final byte catches a comparison that stops too early.
  last_differs.back() ^= 1;
  EXPECT_FALSE(digests_equal(digest, last_differs));
  // The 31 bytes agree as far as they go, so only the length can refuse them. The longer copy
  // below tests the same from the other side.
  EXPECT_FALSE(digests_equal(digest, std::span(same).first(31)));
  auto longer = same;
  longer.push_back(0);
  EXPECT_FALSE(digests_equal(digest, longer));
}

TEST(Verifier, acceptsOnlyTheMatchingPasswordOfAWellFormedVerifier) {
  // A verifier is four pieces joined by '$': the scheme, the iteration count, the salt and the key
  // in base64.
  const std::string nacl = "pbkdf2_sha256$1000$NaCl$54bgy+bu5M0DBzosEHWoC4TFGNBxdB3rYzF91R6CahE=";
  const std::string one = "pbkdf2_sha256$1$salt$ON9CizCTCOSMNofn+QvaDpzyU1aMIex1Sg4HarSrZCM=";
  // Derives the true key for the given count, so a row with a count out of range is refused for
  // its count and not for a wrong key.
  const auto key_of = [](std::uint32_t iterations) {
    const Digest key = pbkdf2_sha256_block("secret", "salt", iterations);
    return base64(key);
  };
  const std::string key_1 = key_of(1);
  // One byte short of a digest, yet its base64 is also 44 characters long, so the text length
  // alone cannot tell them apart.
  const std::vector<std::uint8_t> short_key(31, 7);
  struct Case {
    std::string password, verifier;
    bool matches;
  };
  // Counts from 1 to 1000000 are accepted, and "+1" and "01" read as 1. 4294967296 is 2^32, which
  // would wrap to 0 in 32 bits. In the row ending "CN=", N differs from M only in its lowest bit:
  // 43 characters carry 258 bits and the key uses 256, so a lenient decoder would return the right
  // key. The last row lacks its padding.
  const Case cases[] = {
      {"secret", nacl, true},
      {"Secret", nacl, false},
      {" secret", nacl, false},  // used as sent, not trimmed
      {"", nacl, false},
      {"secret", one, true},
      {"secret", "pbkdf2_sha256$1$salt$ON9CizCTCOSMNofn+QvaDpzyU1aMIex1Sg4HarSrZCN=", false},
      {"secret", "pbkdf2_sha256$+1$salt$" + key_1, true},
      {"secret", "pbkdf2_sha256$01$salt$" + key_1, true},
      {"secret", "pbkdf2_sha256$0$salt$" + key_1, false},
      {"secret", "pbkdf2_sha256$1000001$salt$" + key_of(1000001), false},
      {"secret", "pbkdf2_sha256$1000000$salt$" + key_of(1000000), true},
      {"secret", "pbkdf2_sha256$4294967296$salt$" + key_1, false},
      {"secret", "pbkdf2_sha256$-1$salt$" + key_1, false},
      {"secret", "pbkdf2_sha256$$salt$" + key_1, false},
      {"secret", "PBKDF2_SHA256$1$salt$" + key_1, false},
      {"secret", "pbkdf2_sha256$1$salt$" + key_1 + "$extra", false},
      {"secret", "pbkdf2_sha256$1$salt", false},
      {"secret", "pbkdf2_sha256$1$salt$" + base64(short_key), false},
      {"secret", "pbkdf2_sha256$1$salt$" + key_1.substr(0, key_1.size() - 1), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(password_matches_verifier(c.password, c.verifier), c.matches) << c.password << " / " << c.verifier;
  }
}

// The result is tested first because error() may be read only on a failure. Comparing the whole
// body also shows that nothing else is told to the caller.
bool is_password_refusal(const Result<Json>& result) {
  return !result && http_status(result.error().category) == 403 &&
         error_body(result.error()).dump() ==
             R"({"code":"safety_password_invalid","error":"The safety password is incorrect."})";
}

TEST(VerifySafetyPassword, withoutAVerifierAnyPasswordPassesAndTheKeyIsRemoved) {
  // Six ways to have no usable verifier: no account, no key, null, empty text, a number, and an
  // account that is an array. The second row shows that safetyPasswordRequired alone demands
  // nothing.
  const std::optional<Json> accounts[] = {
      std::nullopt,
      Json::parse(R"({"deviceId":"host","safetyPasswordRequired":true})"),
      Json::parse(R"({"safetyPasswordVerifier":null})"),
      Json::parse(R"({"safetyPasswordVerifier":""})"),
      Json::parse(R"({"safetyPasswordVerifier":42})"),
      Json::parse(R"(["safetyPasswordVerifier"])"),
  };
  for (const auto& account : accounts) {
    auto result = verify_safety_password(account, Json::parse(R"({"name":"T","safetyPassword":"anything"})"));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ((*result).dump(), R"({"name":"T"})");

    // With no password to check, the shape of the body decides, so an array gets 400 here but 403
    // when a verifier exists.
    auto array = verify_safety_password(account, Json::parse(R"(["safetyPassword"])"));
    ASSERT_TRUE(!array.has_value());
    EXPECT_EQ(http_status(array.error().category), 400);
    EXPECT_EQ(error_body(array.error()).dump(), R"({"error":"A JSON object is required."})");
  }
}

TEST(VerifySafetyPassword, withAVerifierOnlyTheRightPasswordPasses) {
  // safetyPasswordRequired is false on purpose: the presence of a verifier is what turns the check
  // on.
  const std::optional<Json> account = Json{
      {"safetyPasswordRequired", false},
      {"safetyPasswordVerifier", "pbkdf2_sha256$1000$NaCl$54bgy+bu5M0DBzosEHWoC4TFGNBxdB3rYzF91R6CahE="}};

  auto right = verify_safety_password(account, Json::parse(R"({"id":"t1","safetyPassword":"secret"})"));
  ASSERT_TRUE(right.has_value());
  EXPECT_EQ((*right).dump(), R"({"id":"t1"})");

  EXPECT_TRUE(is_password_refusal(verify_safety_password(account, Json::parse(R"({"safetyPassword":"Secret"})"))));
  EXPECT_TRUE(is_password_refusal(verify_safety_password(account, Json::parse(R"({"id":"t1"})"))));
  // The right word inside an array is not a text, so it counts as no password.
  EXPECT_TRUE(is_password_refusal(verify_safety_password(account, Json::parse(R"({"safetyPassword":["secret"]})"))));
  // The password is checked before the shape: an array carries no password.
  EXPECT_TRUE(is_password_refusal(verify_safety_password(account, Json::parse(R"(["secret"])"))));
}

}  // namespace
}  // namespace vellumo::api
