#pragma once

// The pairing code of a running host. With LAN access anyone who reaches
// port 3584 could otherwise pair and then read every cheque, so pairing
// needs the six digits that the host's own screen shows. The code lives only
// in memory: a restart of the host draws a new one. It is replaced after
// every accepted pairing and after every MAX_WRONG_ATTEMPTS wrong ones.
//
// Two limits slow a guesser, and neither lets one peer close pairing for the
// others:
// - Per peer (its address, peer_key.hpp): each run of MAX_WRONG_ATTEMPTS
//   wrong codes closes pairing for that peer alone, FIRST_LOCKOUT doubling
//   with each further run up to LONGEST_LOCKOUT; its success resets it. A
//   workstation on another address pairs meanwhile.
// - For the whole host: every code checked takes one of GUESS_ALLOWANCE
//   checks, given back one per GUESS_REFILL (a success gives its check
//   back). Whatever number of addresses a guesser uses, at most
//   GUESS_ALLOWANCE + one year / GUESS_REFILL = 100 + 8,760 codes are checked
//   in a year, so the chance of a right guess in a year is at most
//   8,860 / (1,000,000 - 4) < 0.9 %. One address alone, at its longest
//   lockout, checks 5 codes a day against 24 given back: it cannot empty the
//   allowance, so others still pair while it guesses.
// When the allowance is empty every peer waits for the next check.
//
// Thread-safe: requests on the io workers and the blocking pool share one keeper.

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include <boost/asio/ip/address.hpp>

namespace vellumo::api {

class PairingCode {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  using Peer = boost::asio::ip::address;

  static constexpr int MAX_WRONG_ATTEMPTS = 5;
  static constexpr std::chrono::seconds FIRST_LOCKOUT{30};
  static constexpr std::chrono::seconds LONGEST_LOCKOUT{24 * 3600};
  static constexpr int GUESS_ALLOWANCE = 100;
  static constexpr std::chrono::seconds GUESS_REFILL{3600};
  // Peers whose wrong codes are remembered; past this the one seen longest
  // ago is forgotten (the host-wide allowance still bounds what it checks).
  static constexpr std::size_t TRACKED_PEERS = 1024;

  enum class Outcome { accepted, wrong, locked };
  struct Answer {
    Outcome outcome;
    // While locked: the whole seconds until this peer may try again (at least 1).
    long long wait_seconds = 0;
  };

  explicit PairingCode(Clock clock = std::chrono::steady_clock::now) : clock_(std::move(clock)) {}

  // The current code, six decimal digits. Throws when the system random
  // source fails (the route answers 500): a guessable code would be worse.
  std::string current();

  // While pairing is closed for `peer`, or the host-wide allowance is empty,
  // answers `locked` without looking at `given`. Otherwise compares `given`
  // with the current code in constant time: a match uses the code up (a new
  // one is drawn) and answers `accepted`; a mismatch counts toward the
  // peer's limit and takes a check of the allowance; no code text at all
  // (null) is wrong without counting.
  Answer accept(const Peer& peer, const std::string* given);

 private:
  using Time = std::chrono::steady_clock::time_point;
  struct PeerState {
    int wrong = 0;
    std::chrono::seconds next_lockout = FIRST_LOCKOUT;
    Time closed_until{};
    Time last_wrong{};
  };

  void draw_locked();
  void refill_locked(Time now);
  PeerState& tracked_locked(const Peer& key, Time now);

  Clock clock_;
  std::mutex mutex_;
  std::string code_;  // empty until first used
  int wrong_since_draw_ = 0;
  int allowance_ = GUESS_ALLOWANCE;
  Time next_refill_{};  // while the allowance is below GUESS_ALLOWANCE
  std::map<Peer, PeerState> peers_;
};

}  // namespace vellumo::api
