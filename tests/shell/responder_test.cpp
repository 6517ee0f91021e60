/*
 * Checks how a command gets its answer, how messages to a page are numbered and how background
 * tasks are run, using lambdas that record what reaches them. The responder tests count replies,
 * the channel tests look at argument parsing and message indexes, and the runtime tests look at
 * which thread runs a task and what `spawn` returns when no thread can start. Results produced on
 * other threads are read only after a join or a wait on a future.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "shell/invoke.hpp"
#include "thread_allowance.hpp"

using namespace vellumo::shell;

TEST(Responder, AnswersOnceAndDropsASecondAnswer) {
  std::vector<Reply> replies;
  Responder r([&](Reply reply) { replies.push_back(std::move(reply)); });
  r.resolve({{"running", false}});
  r.reject("late");
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_TRUE(replies[0].ok);
  EXPECT_TRUE(r.answered());
}

TEST(Responder, ADroppedResponderRejectsTheCall) {
  std::vector<Reply> replies;
  {
    Responder r([&](Reply reply) { replies.push_back(std::move(reply)); });
    // After the move only `moved` still owes an answer. Its destruction at the end of the block
    // sends the rejection, and the count of 1 shows that the emptied `r` adds none of its own.
    Responder moved = std::move(r);
  }
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_FALSE(replies[0].ok);
  EXPECT_EQ(replies[0].error, "The command was dropped without an answer.");
}

TEST(Channel, ReadsThePagesChannelArgument) {
  CallerView caller;
  auto channel = Channel::from_arg(caller, "__CHANNEL__:42");
  ASSERT_TRUE(channel);
  EXPECT_EQ(channel->id(), 42u);
  // Refused in turn: no digits, a digit followed by a letter, a JSON number instead of a string,
  // and a different prefix.
  for (const nlohmann::json& bad : {nlohmann::json("__CHANNEL__:"), nlohmann::json("__CHANNEL__:4x"),
                                    nlohmann::json(42), nlohmann::json("channel:1")})
    EXPECT_FALSE(Channel::from_arg(caller, bad)) << bad.dump();
}

TEST(Channel, NumbersMessagesInTheOrderSentAcrossThreads) {
  std::mutex mutex;
  std::vector<std::uint64_t> indexes;
  CallerView caller;
  caller.channel_sink = [&](std::uint64_t id, std::uint64_t index, std::string json) {
    EXPECT_EQ(id, 7u);
    EXPECT_FALSE(json.empty());
    // Four sender threads call this sink, so the vector needs the lock.
    std::lock_guard lock(mutex);
    indexes.push_back(index);
  };
  auto channel = Channel::from_arg(caller, "__CHANNEL__:7");
  ASSERT_TRUE(channel);
  std::vector<std::thread> senders;
  for (int t = 0; t < 4; ++t)
    senders.emplace_back([&] {
      for (int i = 0; i < 50; ++i) channel->send({{"event", "Progress"}});
    });
  for (auto& s : senders) s.join();
  // The order of arrival is not asserted, only the numbering: 4 threads with 50 sends each must
  // yield 0 to 199 without a gap or a repeat.
  std::sort(indexes.begin(), indexes.end());
  ASSERT_EQ(indexes.size(), 200u);
  for (std::uint64_t i = 0; i < indexes.size(); ++i) EXPECT_EQ(indexes[i], i);
}

TEST(Runtime, RunsSpawnedTasksOffTheCallingThread) {
  Runtime runtime(2);
  std::promise<std::thread::id> ran;
  ASSERT_TRUE(runtime.spawn([&] { ran.set_value(std::this_thread::get_id()); }));
  auto future = ran.get_future();
  ASSERT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_NE(future.get(), std::this_thread::get_id());
}

// A thread limit: with no worker the task is refused, never dropped in
// silence; with fewer workers than asked for every task still runs, and a
// later spawn starts the missing ones once the system allows them.
TEST(Runtime, RunsItsTasksOnTheWorkersItGotAndRefusesThemOnlyWithNone) {
  vellumo::test::ThreadAllowance allowance(0);
  Runtime runtime(3, allowance.starter());
  EXPECT_FALSE(runtime.spawn([] {}));

  allowance.allow(1);
  std::promise<void> first_held;
  std::promise<void> release;
  auto held = first_held.get_future();
  ASSERT_TRUE(runtime.spawn([&] {
    first_held.set_value();
    release.get_future().wait();
  }));
  // Once this returns, the first task occupies the only worker, so the next one has to queue.
  held.wait();
  std::promise<void> queued;
  ASSERT_TRUE(runtime.spawn([&] { queued.set_value(); }));  // waits for the one worker
  release.set_value();
  queued.get_future().wait();

  allowance.allow(5);
  std::promise<void> later;
  ASSERT_TRUE(runtime.spawn([&] { later.set_value(); }));
  later.get_future().wait();
  // Three workers were asked for and one already ran, so this spawn uses two of the five permitted
  // starts and leaves 3.
  EXPECT_EQ(allowance.left(), 3) << "the two missing workers were not started, or more than asked for";
}
