/*
 * Reads minisign public keys and signatures and checks an update package against them with
 * OpenSSL. The two parsers split the text into lines, decode the base64 ones and cut them into
 * fields at fixed offsets, so exact sizes are demanded before anything is copied. verify_minisign
 * then compares key ids and checks two Ed25519 signatures: one over the package or its hash, one
 * over that signature and the trusted comment. A parsed signature proves nothing until that call
 * has succeeded.
 */
#include "shell/plugins/minisign.hpp"

#include <algorithm>
#include <memory>
#include <vector>

#include <openssl/evp.h>

#include "common/base64.hpp"

namespace vellumo::shell::updater {

namespace {

constexpr std::string_view kUntrusted = "untrusted comment:";
constexpr std::string_view kTrusted = "trusted comment: ";

// The views point into `text`, which must outlive them. Blank lines at the end are dropped so that
// the parsers can demand an exact line count; a blank line in the middle still counts.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    auto end = text.find('\n');
    auto line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// Reads N bytes without checking, so the caller must have tested the length of `from`.
template <std::size_t N>
void copy_into(std::array<std::uint8_t, N>& to, std::string_view from) {
  std::copy_n(reinterpret_cast<const std::uint8_t*>(from.data()), N, to.begin());
}

struct PkeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

bool ed25519_verify(const std::array<std::uint8_t, 32>& public_key, const std::array<std::uint8_t, 64>& signature,
                    std::span<const std::uint8_t> message) {
  std::unique_ptr<EVP_PKEY, PkeyFree> key(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, public_key.data(), public_key.size()));
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  if (!key || !ctx) return false;
  // Ed25519 does its own hashing, so no digest is named here and the message goes in with one
  // call.
  if (EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
  // An error can come back as a negative number, so only 1 counts as verified.
  return EVP_DigestVerify(ctx.get(), signature.data(), signature.size(), message.data(), message.size()) == 1;
}

Result<std::array<std::uint8_t, 64>> blake2b512(std::span<const std::uint8_t> message) {
  std::array<std::uint8_t, 64> digest{};
  unsigned int length = 0;
  if (EVP_Digest(message.data(), message.size(), digest.data(), &length, EVP_blake2b512(), nullptr) != 1 ||
      length != digest.size())
    return fail("The update package could not be hashed.");
  return digest;
}

}  // namespace

Result<MinisignPublicKey> parse_minisign_public_key(std::string_view text) {
  auto lines = lines_of(text);
  if (lines.size() != 2 || !lines[0].starts_with(kUntrusted)) return fail("The update public key is not a minisign public key.");
  auto raw = decode_base64(lines[1]);
  // 42 bytes: 2 for the algorithm, 8 for the key id, 32 for the key.
  if (!raw || raw->size() != 42 || (*raw)[0] != 'E' || (*raw)[1] != 'd')
    return fail("The update public key is not a minisign Ed25519 public key.");
  MinisignPublicKey key;
  copy_into(key.key_id, std::string_view(*raw).substr(2, 8));
  copy_into(key.key, std::string_view(*raw).substr(10, 32));
  return key;
}

Result<MinisignSignature> parse_minisign_signature(std::string_view text) {
  auto lines = lines_of(text);
  if (lines.size() != 4 || !lines[0].starts_with(kUntrusted) || !lines[2].starts_with(kTrusted))
    return fail("The update signature is not a minisign signature.");
  auto raw = decode_base64(lines[1]);
  auto global = decode_base64(lines[3]);
  // Here 2 + 8 + 64 = 74 bytes. "Ed" signs the package itself, "ED" its BLAKE2b-512 hash.
  if (!raw || raw->size() != 74 || (*raw)[0] != 'E' || ((*raw)[1] != 'd' && (*raw)[1] != 'D') || !global ||
      global->size() != 64)
    return fail("The update signature is not a minisign signature.");
  MinisignSignature signature;
  signature.prehashed = (*raw)[1] == 'D';
  copy_into(signature.key_id, std::string_view(*raw).substr(2, 8));
  copy_into(signature.signature, std::string_view(*raw).substr(10, 64));
  // Kept exact, since these bytes are part of what the global signature covers.
  signature.trusted_comment = std::string(lines[2].substr(kTrusted.size()));
  copy_into(signature.global_signature, *global);
  return signature;
}

Status verify_minisign(const MinisignPublicKey& key, const MinisignSignature& signature,
                       std::span<const std::uint8_t> message) {
  // The id only reports a wrong key early and more clearly; the proof is the signature check
  // below.
  if (signature.key_id != key.key_id)
    return fail("The update was signed with a different key than this application trusts.");
  bool valid = false;
  if (signature.prehashed) {
    auto digest = blake2b512(message);
    if (!digest) return fail(digest.error());
    valid = ed25519_verify(key.key, signature.signature, *digest);
  } else {
    valid = ed25519_verify(key.key, signature.signature, message);
  }
  if (!valid) return fail("The update package's signature does not verify.");
  // The signed text is the 64 signature bytes followed directly by the comment, so a comment moved
  // over from another signature fails.
  std::vector<std::uint8_t> global(signature.signature.begin(), signature.signature.end());
  global.insert(global.end(), signature.trusted_comment.begin(), signature.trusted_comment.end());
  if (!ed25519_verify(key.key, signature.global_signature, global))
    return fail("The update signature's trusted comment does not verify.");
  return {};
}

}  // namespace vellumo::shell::updater
