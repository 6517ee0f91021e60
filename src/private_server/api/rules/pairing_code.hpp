#pragma once

// The pairing code of a running host. With LAN access anyone who reaches
// port 3584 could otherwise pair and then read every cheque, so pairing
// needs the six digits that the host's own screen shows. The code lives only
// in memory: a restart of the host draws a new one. It is replaced after
// every accepted pairing and after MAX_WRONG_ATTEMPTS wrong ones.
//
// Replacing the code alone does not slow a guesser (eight clients on a LAN
// try thousands of codes a second), so each run of MAX_WRONG_ATTEMPTS wrong
// codes also closes pairing for every peer: FIRST_LOCKOUT, doubling with each
// further run up to LONGEST_LOCKOUT, and back to none after a success. The
// host's own screen still reads the code meanwhile.
//
// Thread-safe: requests on the io workers and the blocking pool share one keeper.

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace vellumo::api {

class PairingCode {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  static constexpr int MAX_WRONG_ATTEMPTS = 5;
  static constexpr std::chrono::seconds FIRST_LOCKOUT{30};
  static constexpr std::chrono::seconds LONGEST_LOCKOUT{3600};

  enum class Outcome { accepted, wrong, locked };
  struct Answer {
    Outcome outcome;
    // While locked: the whole seconds until pairing opens again (at least 1).
    long long wait_seconds = 0;
  };

  explicit PairingCode(Clock clock = std::chrono::steady_clock::now) : clock_(std::move(clock)) {}

  // The current code, six decimal digits. Throws when the system random
  // source fails (the route answers 500): a guessable code would be worse.
  std::string current();

  // While pairing is closed answers `locked` without looking at `given`.
  // Otherwise compares `given` with the current code in constant time: a
  // match uses the code up (a new one is drawn) and answers `accepted`; a
  // mismatch counts toward the limit; no code text at all (null) is wrong
  // without counting.
  Answer accept(const std::string* given);

 private:
  void draw_locked();

  Clock clock_;
  std::mutex mutex_;
  std::string code_;  // empty until first used
  int wrong_attempts_ = 0;
  std::chrono::seconds next_lockout_ = FIRST_LOCKOUT;
  std::chrono::steady_clock::time_point closed_until_{};
};

}  // namespace vellumo::api
