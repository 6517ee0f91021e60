/*
 * Checks a request's safety password against the verifier in the host's account record and strips
 * it from the body. The verifier text is split into iterations, salt and key, a key is derived
 * from the given password with the same salt and iterations, and the two keys are compared. The
 * derivation runs on an HMAC object that keeps prepared hash states. A malformed verifier counts
 * as a mismatch, whereas a failing OpenSSL digest call throws std::runtime_error.
 */
#include "private_server/api/rules/safety_password.hpp"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include "common/base64.hpp"
#include "private_server/api/rules/query_values.hpp"

namespace vellumo::api {

namespace {

constexpr std::string_view VERIFIER_SCHEME = "pbkdf2_sha256";
// Each iteration costs one HMAC, so this bounds the work a single verifier can demand.
constexpr std::uint32_t MAX_ITERATIONS = 1'000'000;
constexpr std::size_t SHA256_BLOCK = 64;

std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Lets unique_ptr release the contexts, including those already made when a later allocation in
// Hmac's constructor throws.
struct MdCtxFree {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;

MdCtx new_ctx() {
  MdCtx ctx(EVP_MD_CTX_new());
  if (!ctx) throw std::runtime_error("SHA-256 context could not be allocated");
  return ctx;
}

// The digest calls used here return 1 on success. Throwing keeps a half-computed digest from
// reaching a comparison.
void check(int ok) {
  if (ok != 1) throw std::runtime_error("SHA-256 failed");
}

// HMAC with the padded key's two SHA-256 states computed once, so that each of
// up to a million rounds costs two context copies and two short updates.
class Hmac {
 public:
  explicit Hmac(std::span<const std::uint8_t> key) : inner_(new_ctx()), outer_(new_ctx()), work_(new_ctx()) {
    // The block starts as zeros, which pads short keys: a 10-byte key is followed by 54 zeros. A
    // 70-byte key is first replaced by its 32-byte hash, then followed by 32 zeros.
    std::array<std::uint8_t, SHA256_BLOCK> block{};
    if (key.size() > SHA256_BLOCK) {
      const Digest hashed = sha256(key);
      std::copy(hashed.begin(), hashed.end(), block.begin());
    } else {
      std::copy(key.begin(), key.end(), block.begin());
    }
    std::array<std::uint8_t, SHA256_BLOCK> pad{};
    // Each pad fills exactly one SHA-256 block, so the saved state has already absorbed it and
    // later calls need not hash the key again.
    for (std::size_t i = 0; i < SHA256_BLOCK; ++i) pad[i] = block[i] ^ 0x36;
    check(EVP_DigestInit_ex(inner_.get(), EVP_sha256(), nullptr));
    check(EVP_DigestUpdate(inner_.get(), pad.data(), pad.size()));
    for (std::size_t i = 0; i < SHA256_BLOCK; ++i) pad[i] = block[i] ^ 0x5c;
    check(EVP_DigestInit_ex(outer_.get(), EVP_sha256(), nullptr));
    check(EVP_DigestUpdate(outer_.get(), pad.data(), pad.size()));
    // Either buffer would give the key back, as the pad is only the key block XORed with a
    // constant. OPENSSL_cleanse is not optimised away as a plain memset could be.
    OPENSSL_cleanse(block.data(), block.size());
    OPENSSL_cleanse(pad.data(), pad.size());
  }

  // Hashes `a` and `b` as if joined, then hashes that digest under the outer state. Only `work_`
  // is changed, so the object can be called again, but not from two threads at once.
  Digest operator()(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b = {}) {
    Digest inner_digest{};
    check(EVP_MD_CTX_copy_ex(work_.get(), inner_.get()));
    check(EVP_DigestUpdate(work_.get(), a.data(), a.size()));
    if (!b.empty()) check(EVP_DigestUpdate(work_.get(), b.data(), b.size()));
    check(EVP_DigestFinal_ex(work_.get(), inner_digest.data(), nullptr));
    Digest result{};
    check(EVP_MD_CTX_copy_ex(work_.get(), outer_.get()));
    check(EVP_DigestUpdate(work_.get(), inner_digest.data(), inner_digest.size()));
    check(EVP_DigestFinal_ex(work_.get(), result.data(), nullptr));
    return result;
  }

 private:
  static Digest sha256(std::span<const std::uint8_t> data) {
    Digest out{};
    check(EVP_Digest(data.data(), data.size(), out.data(), nullptr, EVP_sha256(), nullptr));
    return out;
  }

  MdCtx inner_, outer_, work_;
};

// Empty pieces are kept: "a$$b" gives "a", "" and "b", and an empty text gives one empty piece.
// The pieces are views into `text`.
std::vector<std::string_view> split_on_dollar(std::string_view text) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (true) {
    const auto at = text.find('$', start);
    if (at == std::string_view::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

}  // namespace

Digest hmac_sha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message) {
  return Hmac(key)(message);
}

Digest pbkdf2_sha256_block(std::string_view password, std::string_view salt, std::uint32_t iterations) {
  Hmac prf(bytes_of(password));
  // PBKDF2 numbers its blocks from 1 and appends the number to the salt as four big-endian bytes.
  static constexpr std::array<std::uint8_t, 4> first_block = {0, 0, 0, 1};
  Digest u = prf(bytes_of(salt), first_block);
  Digest result = u;
  // Starts at 1 because the first round is already in `result`: with 3 iterations the loop runs
  // twice and the result is the XOR of three digests.
  for (std::uint32_t round = 1; round < iterations; ++round) {
    u = prf(u);
    for (std::size_t i = 0; i < result.size(); ++i) result[i] ^= u[i];
  }
  return result;
}

bool digests_equal(const Digest& computed, std::span<const std::uint8_t> expected) {
  if (expected.size() != computed.size()) return false;
  return CRYPTO_memcmp(computed.data(), expected.data(), computed.size()) == 0;
}

std::optional<SafetyVerifier> parse_safety_verifier(std::string_view verifier) {
  const auto pieces = split_on_dollar(verifier);
  // The count must be exact, so a salt containing '$' makes five pieces and is refused.
  if (pieces.size() != 4 || pieces[0] != VERIFIER_SCHEME) return std::nullopt;
  const auto iterations = read_decimal_u32(pieces[1]);
  if (!iterations || *iterations < 1 || *iterations > MAX_ITERATIONS) return std::nullopt;
  const auto key = decode_base64(pieces[3]);
  SafetyVerifier parsed;
  // The length must be settled before the copy below, which writes into a fixed 32-byte array.
  if (!key || key->size() != parsed.key.size()) return std::nullopt;
  parsed.iterations = *iterations;
  parsed.salt = pieces[2];
  std::copy(key->begin(), key->end(), parsed.key.begin());
  return parsed;
}

bool password_matches_verifier(std::string_view password, std::string_view verifier) {
  const auto parsed = parse_safety_verifier(verifier);
  if (!parsed) return false;
  return digests_equal(pbkdf2_sha256_block(password, parsed->salt, parsed->iterations), parsed->key);
}

Result<Json> verify_safety_password(const std::optional<Json>& account, Json body) {
  const Json* verifier = nullptr;
  if (account && account->is_object()) {
    auto found = account->find("safetyPasswordVerifier");
    if (found != account->end() && found->is_string() && !found->get_ref<const std::string&>().empty()) {
      verifier = &*found;
    }
  }
  if (verifier) {
    // Stays empty when the body is no object or holds no text password, and the empty password
    // then goes through the same check. A body that is no object therefore gets the 403 before the
    // 400, unless the empty password matches.
    std::string_view password;
    if (body.is_object()) {
      auto given = body.find("safetyPassword");
      if (given != body.end() && given->is_string()) password = given->get_ref<const std::string&>();
    }
    if (!password_matches_verifier(password, verifier->get_ref<const std::string&>())) {
      return Error{Errc::refused, "The safety password is incorrect.", "safety_password_invalid"};
    }
  }
  if (!body.is_object()) return fail(Errc::bad_input, "A JSON object is required.");
  // `password` above is a view into this value, so the erase has to come after the check.
  body.erase("safetyPassword");
  return body;
}

}  // namespace vellumo::api
