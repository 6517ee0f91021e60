// Base64 as the safety-password verifiers and the updater's minisign files
// carry it: one text per byte string, anything else refused.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "common/base64.hpp"

namespace vellumo {
namespace {

TEST(Base64, onlyCanonicalStandardBase64Decodes) {
  struct Case {
    const char* text;
    std::optional<std::string> decoded;
  };
  const Case cases[] = {
      {"", ""},           {"Zg==", "f"},      {"Zm8=", "fo"},     {"Zm9v", "foo"},   {"Zm9vYg==", "foob"},
      {"+/+/", "\xFB\xFF\xBF"},
      {"Zh==", {}},      // stray bits in the last character
      {"Zm9=", {}},      // stray bits with one "="
      {"Zg", {}},        {"Zg=", {}},        {"Zg===", {}},      {"Z===", {}},      {"Zg=a", {}},
      {"=Zg=", {}},      {"Zm 9v", {}},      {"Zm9v\n", {}},     {"Zm-_", {}},      {"Zm9v====", {}},
      {"Zm9v\r\n", {}}, {"Zm9v ", {}},      // no trailing line end or blank either
  };
  for (const auto& c : cases) EXPECT_EQ(decode_base64(c.text), c.decoded) << c.text;
}

// Every length around the padding cases, against OpenSSL's encoder.
TEST(Base64, whatIsEncodedDecodesBackAndMatchesOpenSsl) {
  std::vector<std::uint8_t> bytes;
  for (int length = 0; length <= 80; ++length) {
    const std::string text = encode_base64(bytes);
    std::string openssl(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    openssl.resize(static_cast<std::size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(openssl.data()),
                                                            bytes.data(), static_cast<int>(bytes.size()))));
    EXPECT_EQ(text, openssl) << length;
    EXPECT_EQ(decode_base64(text), std::string(bytes.begin(), bytes.end())) << length;
    bytes.push_back(static_cast<std::uint8_t>(length * 37 + 250));
  }
}

}  // namespace
}  // namespace vellumo
