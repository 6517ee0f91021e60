#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

#include "private_server/api/rules/pairing_code.hpp"

namespace vellumo::api {
namespace {

TEST(PairingCodeKeeper, ACodeAdmitsOnePairingEvenWhenManyTryItAtOnce) {
  PairingCode keeper;
  const std::string code = keeper.current();
  std::atomic<int> accepted{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&] {
      if (keeper.accept(&code).outcome == PairingCode::Outcome::accepted) ++accepted;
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

// Runs of five wrong codes close pairing for 30 s, then 60 s, ... up to an
// hour; a success opens it and starts the doubling again from 30 s.
TEST(PairingCodeKeeper, EachRunOfFiveWrongCodesClosesPairingLongerUntilASuccess) {
  using std::chrono::seconds;
  auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  PairingCode keeper([&] { return now; });
  const std::string wrong = "abcdef";  // never a code

  auto run_of_wrong_codes = [&] {
    for (int i = 0; i < PairingCode::MAX_WRONG_ATTEMPTS; ++i) {
      ASSERT_EQ(keeper.accept(&wrong).outcome, PairingCode::Outcome::wrong) << i;
    }
  };
  struct Step { long long closed_for; };
  const Step steps[] = {{30}, {60}, {120}, {240}, {480}, {960}, {1920}, {3600}, {3600}};
  for (const Step& step : steps) {
    run_of_wrong_codes();
    const std::string code = keeper.current();  // the host's own screen still reads it
    auto locked = keeper.accept(&code);
    ASSERT_EQ(locked.outcome, PairingCode::Outcome::locked) << step.closed_for;
    EXPECT_EQ(locked.wait_seconds, step.closed_for);
    EXPECT_EQ(keeper.accept(nullptr).outcome, PairingCode::Outcome::locked);
    now += seconds(step.closed_for) - std::chrono::milliseconds(1500);
    EXPECT_EQ(keeper.accept(&code).wait_seconds, 2);  // whole seconds, rounded up
    now += std::chrono::milliseconds(1500);
    EXPECT_EQ(keeper.current(), code);  // being locked neither counts nor replaces
  }

  const std::string code = keeper.current();
  ASSERT_EQ(keeper.accept(&code).outcome, PairingCode::Outcome::accepted);
  run_of_wrong_codes();
  EXPECT_EQ(keeper.accept(&wrong).wait_seconds, 30);
}

TEST(PairingCodeKeeper, RequestsWithoutACodeTextAreNotCounted) {
  PairingCode keeper;
  const std::string code = keeper.current();
  for (int i = 0; i < 2 * PairingCode::MAX_WRONG_ATTEMPTS; ++i) {
    EXPECT_EQ(keeper.accept(nullptr).outcome, PairingCode::Outcome::wrong);
  }
  EXPECT_EQ(keeper.current(), code);
  EXPECT_EQ(keeper.accept(&code).outcome, PairingCode::Outcome::accepted);
}

}  // namespace
}  // namespace vellumo::api
