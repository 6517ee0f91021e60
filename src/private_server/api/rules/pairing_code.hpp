#pragma once

// The pairing code of a running host. With LAN access anyone who reaches
// port 3584 could otherwise pair and then read every cheque, so pairing
// needs the six digits that the host's own screen shows. The code lives only
// in memory: a restart of the host draws a new one. It is replaced after
// every accepted pairing and after MAX_WRONG_ATTEMPTS wrong ones, so a
// guesser gets five tries per code out of a million.
//
// Thread-safe: requests on the blocking pool share one keeper.

#include <mutex>
#include <string>
#include <string_view>

namespace vellumo::api {

class PairingCode {
 public:
  static constexpr int MAX_WRONG_ATTEMPTS = 5;

  // The current code, six decimal digits. Throws when the system random
  // source fails (the route answers 500): a guessable code would be worse.
  std::string current();

  // Compares `given` with the current code in constant time. A match uses the
  // code up (a new one is drawn) and answers true; a mismatch counts toward
  // the limit and answers false.
  bool accept(std::string_view given);

 private:
  void draw_locked();

  std::mutex mutex_;
  std::string code_;  // empty until first used
  int wrong_attempts_ = 0;
};

}  // namespace vellumo::api
