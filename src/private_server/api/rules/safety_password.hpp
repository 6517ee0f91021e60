#pragma once

// The safety password guards saving and deleting cheque templates. The host's
// own account record may carry a verifier
//
//   pbkdf2_sha256$<iterations>$<salt>$<base64 of the 32-byte key>
//
// where the salt is used as the bytes of its own text and the key is standard
// Base64 with canonical padding. With a verifier, the request's
// `safetyPassword` must derive the same key; without one any password passes.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "private_server/api/rules/route_types.hpp"

namespace vellumo::api {

using Digest = std::array<std::uint8_t, 32>;

// HMAC-SHA-256 (RFC 2104) over OpenSSL's SHA-256.
Digest hmac_sha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message);

// The first 32-byte block of PBKDF2-HMAC-SHA256 (RFC 8018), which is all the
// verifier form uses. `iterations` must be at least 1.
Digest pbkdf2_sha256_block(std::string_view password, std::string_view salt, std::uint32_t iterations);

// True only when `expected` is exactly 32 bytes equal to `computed`; all 32
// bytes are compared whatever differs (CRYPTO_memcmp).
bool digests_equal(const Digest& computed, std::span<const std::uint8_t> expected);

// A verifier's parts. The salt is a view into the verifier text.
struct SafetyVerifier {
  std::uint32_t iterations = 0;
  std::string_view salt;
  Digest key{};
};

// The verifier read strictly: none for any fault (piece count, scheme, count
// outside 1..1,000,000, bad Base64, a key that is not 32 bytes).
std::optional<SafetyVerifier> parse_safety_verifier(std::string_view verifier);

// Whether the password matches the verifier. Any fault of the verifier (piece
// count, scheme, count outside 1..1,000,000, bad Base64, wrong key length)
// reads as a mismatch.
bool password_matches_verifier(std::string_view password, std::string_view verifier);

// The body without `safetyPassword`, or
//  403 "The safety password is incorrect." (code safety_password_invalid), or
//  400 "A JSON object is required." when the body is not an object.
// `account` is the host's own account record (not the guard result); an
// absent record counts as one without a verifier.
Result<Json> verify_safety_password(const std::optional<Json>& account, Json body);

}  // namespace vellumo::api
