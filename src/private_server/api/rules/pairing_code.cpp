#include "private_server/api/rules/pairing_code.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

#include <openssl/crypto.h>
#include <openssl/rand.h>

namespace vellumo::api {

namespace {

constexpr std::uint32_t CODES = 1'000'000;
// The largest multiple of a million below 2^32: values at or above it are
// drawn again, so every code is equally likely.
constexpr std::uint32_t UNBIASED_LIMIT = (UINT32_MAX / CODES) * CODES;

}  // namespace

void PairingCode::draw_locked() {
  for (;;) {
    unsigned char bytes[4];
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("the system random source failed");
    const std::uint32_t value = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
                                (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
    if (value >= UNBIASED_LIMIT) continue;
    char text[8];
    std::snprintf(text, sizeof text, "%06u", static_cast<unsigned>(value % CODES));
    code_ = text;
    wrong_attempts_ = 0;
    return;
  }
}

std::string PairingCode::current() {
  std::lock_guard lock(mutex_);
  if (code_.empty()) draw_locked();
  return code_;
}

PairingCode::Answer PairingCode::accept(const std::string* given) {
  std::lock_guard lock(mutex_);
  const auto now = clock_();
  if (now < closed_until_) {
    const auto left = std::chrono::ceil<std::chrono::seconds>(closed_until_ - now).count();
    return {Outcome::locked, left < 1 ? 1 : left};
  }
  // A request without a code text guesses nothing; it is refused uncounted.
  if (given == nullptr) return {Outcome::wrong};
  if (code_.empty()) draw_locked();
  const bool match = given->size() == code_.size() &&
                     CRYPTO_memcmp(given->data(), code_.data(), code_.size()) == 0;
  if (match) {
    draw_locked();
    next_lockout_ = FIRST_LOCKOUT;
    return {Outcome::accepted};
  }
  if (++wrong_attempts_ >= MAX_WRONG_ATTEMPTS) {
    draw_locked();
    closed_until_ = now + next_lockout_;
    next_lockout_ = std::min(next_lockout_ * 2, LONGEST_LOCKOUT);
  }
  return {Outcome::wrong};
}

}  // namespace vellumo::api
