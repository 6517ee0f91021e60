/*
 * Keeps the pairing code and decides whether a peer's guess is accepted, wrong or locked out. Both
 * public methods take the mutex, and the helpers ending in _locked rely on it being held already.
 * accept tests the peer's lockout, then the host-wide allowance, then the code; only a real
 * mismatch changes the counters.
 */
#include "private_server/api/rules/pairing_code.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include "private_server/api/rules/peer_key.hpp"

namespace vellumo::api {

namespace {

constexpr std::uint32_t CODES = 1'000'000;
// The largest multiple of a million below 2^32: values at or above it are
// drawn again, so every code is equally likely.
constexpr std::uint32_t UNBIASED_LIMIT = (UINT32_MAX / CODES) * CODES;

long long whole_seconds_until(std::chrono::steady_clock::time_point then, std::chrono::steady_clock::time_point now) {
  // Rounded up so that a client waiting this long is not early: 29.2 seconds left answer 30.
  const auto left = std::chrono::ceil<std::chrono::seconds>(then - now).count();
  return left < 1 ? 1 : left;
}

}  // namespace

void PairingCode::draw_locked() {
  for (;;) {
    unsigned char bytes[4];
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("the system random source failed");
    const std::uint32_t value = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
                                (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
    // The limit is 4,294,000,000, which gives each code exactly 4,294 values.
    if (value >= UNBIASED_LIMIT) continue;
    char text[8];
    // Zero-padded, so 42 becomes "000042".
    std::snprintf(text, sizeof text, "%06u", static_cast<unsigned>(value % CODES));
    code_ = text;
    wrong_since_draw_ = 0;
    return;
  }
}

void PairingCode::refill_locked(Time now) {
  while (allowance_ < GUESS_ALLOWANCE && now >= next_refill_) {
    ++allowance_;
    // Steps from the due time, not from now, so part of an interval is not lost: with a check due
    // at 10:00, a call at 12:30 gives back three and the next is due at 13:00.
    next_refill_ += GUESS_REFILL;
  }
}

PairingCode::PeerState& PairingCode::tracked_locked(const Peer& key, Time now) {
  auto found = peers_.find(key);
  if (found != peers_.end()) return found->second;
  if (peers_.size() >= TRACKED_PEERS) {
    // Forget the peer whose last wrong code is oldest, preferring one that
    // is not locked out now.
    auto oldest = peers_.end();
    for (auto it = peers_.begin(); it != peers_.end(); ++it) {
      if (oldest == peers_.end()) {
        oldest = it;
        continue;
      }
      const bool it_open = it->second.closed_until <= now;
      const bool oldest_open = oldest->second.closed_until <= now;
      // If just one of the two is open, the open one is chosen; otherwise the older last wrong
      // code decides.
      if (it_open != oldest_open ? it_open : it->second.last_wrong < oldest->second.last_wrong) oldest = it;
    }
    peers_.erase(oldest);
  }
  return peers_[key];
}

std::string PairingCode::current() {
  std::lock_guard lock(mutex_);
  if (code_.empty()) draw_locked();
  return code_;
}

PairingCode::Answer PairingCode::accept(const Peer& peer, const std::string* given) {
  std::lock_guard lock(mutex_);
  const auto now = clock_();
  const Peer key = peer_key(peer);
  if (auto found = peers_.find(key); found != peers_.end() && now < found->second.closed_until) {
    return {Outcome::locked, whole_seconds_until(found->second.closed_until, now)};
  }
  // A request without a code text guesses nothing; it is refused uncounted.
  if (given == nullptr) return {Outcome::wrong};
  refill_locked(now);
  if (allowance_ == 0) return {Outcome::locked, whole_seconds_until(next_refill_, now)};
  if (code_.empty()) draw_locked();
  // The sizes must match first, because the comparison reads code_.size() bytes from both.
  const bool match = given->size() == code_.size() &&
                     CRYPTO_memcmp(given->data(), code_.data(), code_.size()) == 0;
  if (match) {
    draw_locked();
    peers_.erase(key);
    return {Outcome::accepted};
  }
  // While the allowance is full next_refill_ is stale, so the first check taken restarts the
  // interval.
  if (allowance_ == GUESS_ALLOWANCE) next_refill_ = now + GUESS_REFILL;
  --allowance_;
  // Counts wrong codes from all peers together, unlike state.wrong.
  if (++wrong_since_draw_ >= MAX_WRONG_ATTEMPTS) draw_locked();
  PeerState& state = tracked_locked(key, now);
  state.last_wrong = now;
  if (++state.wrong >= MAX_WRONG_ATTEMPTS) {
    state.wrong = 0;
    state.closed_until = now + state.next_lockout;
    // Lockouts run 30, 60, 120 seconds and so on; the thirteenth would be 122,880 and is capped at
    // 86,400.
    state.next_lockout = std::min(state.next_lockout * 2, LONGEST_LOCKOUT);
  }
  return {Outcome::wrong};
}

}  // namespace vellumo::api
