#pragma once

// Minisign signatures, as the update packages carry them: Ed25519 over the
// file ("Ed", the legacy form) or over its BLAKE2b-512 digest ("ED", the form
// minisign writes by default), plus the global signature that binds the
// trusted comment to the file's signature.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/result.hpp"

namespace vellumo::shell::updater {

struct MinisignPublicKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> key{};
};

struct MinisignSignature {
  bool prehashed = false;  // "ED": the file's BLAKE2b-512 digest was signed
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;
  std::array<std::uint8_t, 64> global_signature{};
};

// `text` is the key file: an "untrusted comment:" line and the key line.
Result<MinisignPublicKey> parse_minisign_public_key(std::string_view text);
// `text` is the signature file: untrusted comment, signature, trusted
// comment, global signature.
Result<MinisignSignature> parse_minisign_signature(std::string_view text);

// Succeeds only when the signature was made with this key over `message`
// and its trusted comment is intact.
Status verify_minisign(const MinisignPublicKey& key, const MinisignSignature& signature,
                       std::span<const std::uint8_t> message);

}  // namespace vellumo::shell::updater
