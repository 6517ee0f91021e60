#include <gtest/gtest.h>

#include <atomic>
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
      if (keeper.accept(code)) ++accepted;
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

}  // namespace
}  // namespace vellumo::api
