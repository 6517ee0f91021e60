// The safety-password verifier parser, and the check built on it.
//
// Input: a verifier text, a NUL byte, then a password.
//
// Invariants: a verifier read has an iteration count in its range and a
// 32-byte key, and written back out canonically it reads as the same
// parts; with a key derived from a password (for a cheap iteration count)
// exactly that password matches.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/base64.hpp"
#include "fuzz_check.hpp"
#include "private_server/api/rules/safety_password.hpp"

namespace {

using namespace vellumo;

std::string verifier_text(std::uint32_t iterations, std::string_view salt, const api::Digest& key) {
  return "pbkdf2_sha256$" + std::to_string(iterations) + "$" + std::string(salt) + "$" + encode_base64(key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto nul = input.find('\0');
  const std::string_view verifier = input.substr(0, nul);
  const std::string_view password = nul == std::string_view::npos ? std::string_view{} : input.substr(nul + 1);

  const auto parsed = api::parse_safety_verifier(verifier);
  if (!parsed) {
    FUZZ_CHECK(!api::password_matches_verifier(password, verifier), "a verifier that does not read matches nothing");
    return 0;
  }
  FUZZ_CHECK(parsed->iterations >= 1 && parsed->iterations <= 1'000'000, "the count is within its range");
  FUZZ_CHECK(parsed->salt.find('$') == std::string_view::npos, "the salt holds no separator");
  FUZZ_CHECK(parsed->salt.data() >= verifier.data() && parsed->salt.data() + parsed->salt.size() <= verifier.data() + verifier.size(),
             "the salt lies inside the verifier");
  const std::string canonical = verifier_text(parsed->iterations, parsed->salt, parsed->key);
  const auto again = api::parse_safety_verifier(canonical);
  FUZZ_CHECK(again && again->iterations == parsed->iterations && again->salt == parsed->salt && again->key == parsed->key,
             "a verifier written back out reads as the same parts");

  // Deriving costs one HMAC pair per iteration: only cheap counts are run.
  const std::uint32_t iterations = std::min<std::uint32_t>(parsed->iterations, 64);
  const api::Digest key = api::pbkdf2_sha256_block(password, parsed->salt, iterations);
  const std::string made = verifier_text(iterations, parsed->salt, key);
  FUZZ_CHECK(api::password_matches_verifier(password, made), "the password a key was derived from matches");
  std::string other(password);
  other.push_back('x');
  FUZZ_CHECK(!api::password_matches_verifier(other, made), "another password does not match");
  if (parsed->iterations <= 64) {
    FUZZ_CHECK(api::password_matches_verifier(password, verifier) == (key == parsed->key),
               "the given verifier matches exactly when its key is the derived one");
  }
  return 0;
}
