#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "private_server/api/rules/pairing_code.hpp"

namespace vellumo::api {
namespace {

using std::chrono::seconds;
using Peer = PairingCode::Peer;

Peer address(const std::string& text) { return boost::asio::ip::make_address(text); }

const Peer GUESSER = address("10.232.0.2");
const Peer OFFICE = address("10.232.0.3");
const std::string WRONG = "abcdef";  // never a code

// A keeper on a clock the test moves.
struct Clocked {
  std::chrono::steady_clock::time_point now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  PairingCode keeper{[this] { return now; }};

  void wrong_run(const Peer& peer) {
    for (int i = 0; i < PairingCode::MAX_WRONG_ATTEMPTS; ++i) {
      ASSERT_EQ(keeper.accept(peer, &WRONG).outcome, PairingCode::Outcome::wrong) << i;
    }
  }
};

TEST(PairingCodeKeeper, ACodeAdmitsOnePairingEvenWhenManyTryItAtOnce) {
  PairingCode keeper;
  const std::string code = keeper.current();
  std::atomic<int> accepted{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&, i] {
      if (keeper.accept(address("10.0.0." + std::to_string(i + 1)), &code).outcome == PairingCode::Outcome::accepted) {
        ++accepted;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(accepted.load(), 1);
}

TEST(PairingCodeKeeper, CodesAreSixDigitsAndSpreadOverTheRange) {
  std::set<std::string> seen;
  std::set<char> first_digits;
  for (int i = 0; i < 200; ++i) {
    PairingCode keeper;
    const std::string code = keeper.current();
    ASSERT_EQ(code.size(), 6u);
    ASSERT_EQ(code.find_first_not_of("0123456789"), std::string::npos) << code;
    seen.insert(code);
    first_digits.insert(code[0]);
  }
  EXPECT_GT(seen.size(), 190u);
  EXPECT_EQ(first_digits.size(), 10u);  // leading zeros are kept
}

// Runs of five wrong codes close pairing for that address for 30 s, then
// 60 s, ... up to a day; its success opens it and starts again from 30 s.
TEST(PairingCodeKeeper, EachRunOfFiveWrongCodesClosesPairingForThatAddressLongerUntilItsSuccess) {
  Clocked c;
  const long long steps[] = {30, 60, 120, 240, 480, 960, 1920, 3840, 7680, 15360, 30720, 61440, 86400, 86400};
  for (long long closed_for : steps) {
    c.wrong_run(GUESSER);
    const std::string code = c.keeper.current();  // the host's own screen still reads it
    auto locked = c.keeper.accept(GUESSER, &code);
    ASSERT_EQ(locked.outcome, PairingCode::Outcome::locked) << closed_for;
    EXPECT_EQ(locked.wait_seconds, closed_for);
    EXPECT_EQ(c.keeper.accept(GUESSER, nullptr).outcome, PairingCode::Outcome::locked);
    c.now += seconds(closed_for) - std::chrono::milliseconds(1500);
    EXPECT_EQ(c.keeper.accept(GUESSER, &code).wait_seconds, 2);  // whole seconds, rounded up
    c.now += std::chrono::milliseconds(1500);
    EXPECT_EQ(c.keeper.current(), code);  // being locked neither counts nor replaces
  }
  const std::string code = c.keeper.current();
  ASSERT_EQ(c.keeper.accept(GUESSER, &code).outcome, PairingCode::Outcome::accepted);
  c.wrong_run(GUESSER);
  EXPECT_EQ(c.keeper.accept(GUESSER, &WRONG).wait_seconds, 30);
}

TEST(PairingCodeKeeper, AnAddressLockedOutDoesNotClosepairingForAnother) {
  Clocked c;
  c.wrong_run(GUESSER);
  ASSERT_EQ(c.keeper.accept(GUESSER, &WRONG).outcome, PairingCode::Outcome::locked);
  // A code replaced after five wrong ones: the office reads the new one.
  std::string code = c.keeper.current();
  EXPECT_EQ(c.keeper.accept(OFFICE, &code).outcome, PairingCode::Outcome::accepted);
  // The office's own wrong codes count for it alone.
  for (int i = 0; i < PairingCode::MAX_WRONG_ATTEMPTS - 1; ++i) c.keeper.accept(OFFICE, &WRONG);
  code = c.keeper.current();
  EXPECT_EQ(c.keeper.accept(OFFICE, &code).outcome, PairingCode::Outcome::accepted);
}

TEST(PairingCodeKeeper, AnIpv6PeerIsCountedByItsSlash64AndAMappedIpv4AddressAsThatAddress) {
  struct Case {
    const char* locked_out;
    const char* other;
    bool shares_the_lockout;
  };
  for (const Case& k : {Case{"fd00:1:2:3::1", "fd00:1:2:3:ffff::9", true}, Case{"fd00:1:2:3::1", "fd00:1:2:4::1", false},
                        Case{"10.232.0.2", "::ffff:10.232.0.2", true}, Case{"10.232.0.2", "10.232.0.3", false}}) {
    Clocked c;
    c.wrong_run(address(k.locked_out));
    const std::string code = c.keeper.current();
    const auto outcome = c.keeper.accept(address(k.other), &code).outcome;
    EXPECT_EQ(outcome, k.shares_the_lockout ? PairingCode::Outcome::locked : PairingCode::Outcome::accepted)
        << k.locked_out << " / " << k.other;
  }
}

// The host-wide bound, played out over a year: 256 addresses each guessing
// whenever it is let, the clock jumping to the next moment any of them may.
TEST(PairingCodeKeeper, InAYearOfGuessingFrom256AddressesFewerThan1PercentOfTheCodesAreChecked) {
  Clocked c;
  const auto start = c.now;
  const auto year = std::chrono::hours(24 * 365);
  std::vector<Peer> peers;
  for (int i = 0; i < 256; ++i) peers.push_back(address("10.232." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1)));
  std::vector<std::chrono::steady_clock::time_point> next_try(peers.size(), c.now);
  long long checked = 0;
  while (c.now - start < year) {
    auto soonest = std::min_element(next_try.begin(), next_try.end());
    c.now = std::max(c.now, *soonest);
    const std::size_t i = static_cast<std::size_t>(soonest - next_try.begin());
    // Never the right code: counts every check a guesser gets.
    const auto answer = c.keeper.accept(peers[i], &WRONG);
    if (answer.outcome == PairingCode::Outcome::wrong) {
      ++checked;
    } else {
      next_try[i] = c.now + seconds(answer.wait_seconds);
    }
  }
  EXPECT_LE(checked, PairingCode::GUESS_ALLOWANCE + 365 * 24);
  EXPECT_LT(static_cast<double>(checked) / (1'000'000 - PairingCode::MAX_WRONG_ATTEMPTS + 1), 0.01);
}

// One address guessing as fast as it is let, for a month: every hour the
// office, on another address, still pairs at its first try.
TEST(PairingCodeKeeper, OneAddressGuessingForAMonthNeverEmptiesTheAllowanceForOthers) {
  Clocked c;
  const auto end = c.now + std::chrono::hours(24 * 30);
  auto guesser_next = c.now;
  auto office_next = c.now + std::chrono::minutes(1);
  int office_pairings = 0;
  while (c.now < end) {
    if (guesser_next <= office_next) {
      c.now = std::max(c.now, guesser_next);
      const auto answer = c.keeper.accept(GUESSER, &WRONG);
      if (answer.outcome == PairingCode::Outcome::locked) guesser_next = c.now + seconds(answer.wait_seconds);
    } else {
      c.now = std::max(c.now, office_next);
      const std::string code = c.keeper.current();
      ASSERT_EQ(c.keeper.accept(OFFICE, &code).outcome, PairingCode::Outcome::accepted) << office_pairings;
      ++office_pairings;
      office_next = c.now + std::chrono::hours(1);
    }
  }
  EXPECT_GE(office_pairings, 24 * 30);
}

TEST(PairingCodeKeeper, WhenTheAllowanceIsSpentEveryAddressWaitsForTheNextCheck) {
  Clocked c;
  for (int i = 0; i < PairingCode::GUESS_ALLOWANCE; ++i) {
    const Peer peer = address("10.9." + std::to_string(i / 5 / 200) + "." + std::to_string(i / 5 % 200 + 1));
    ASSERT_EQ(c.keeper.accept(peer, &WRONG).outcome, PairingCode::Outcome::wrong) << i;
  }
  std::string code = c.keeper.current();
  auto closed = c.keeper.accept(OFFICE, &code);
  ASSERT_EQ(closed.outcome, PairingCode::Outcome::locked);
  EXPECT_EQ(closed.wait_seconds, PairingCode::GUESS_REFILL.count());
  c.now += PairingCode::GUESS_REFILL;
  EXPECT_EQ(c.keeper.accept(OFFICE, &code).outcome, PairingCode::Outcome::accepted);
  // A success gives its check back: the next one is checked too.
  code = c.keeper.current();
  EXPECT_EQ(c.keeper.accept(GUESSER, &code).outcome, PairingCode::Outcome::accepted);
}

TEST(PairingCodeKeeper, RequestsWithoutACodeTextAreNotCounted) {
  PairingCode keeper;
  const std::string code = keeper.current();
  for (int i = 0; i < 2 * PairingCode::MAX_WRONG_ATTEMPTS; ++i) {
    EXPECT_EQ(keeper.accept(GUESSER, nullptr).outcome, PairingCode::Outcome::wrong);
  }
  EXPECT_EQ(keeper.current(), code);
  EXPECT_EQ(keeper.accept(GUESSER, &code).outcome, PairingCode::Outcome::accepted);
}

}  // namespace
}  // namespace vellumo::api
