/*
 * Checks the helper that runs a context builder on a thread of its own and hands the result back.
 * The builders write to locals captured by reference and the tests read them right after the call,
 * which relies on the helper returning only once the builder is done.
 */
#include <gtest/gtest.h>
#include <pthread.h>

#include <stdexcept>

#include "app/run.hpp"

using namespace vellumo;

TEST(ContextThread, BuildsTheContextOnANamedThreadWithAnEightMebibyteStack) {
  std::size_t stack = 0;
  // Linux allows a thread name 16 bytes with its terminator. "context-builder" has 15 characters
  // and just fits; one more would make naming the thread fail.
  char name[32] = {};
  bool other_thread = false;
  const pthread_t caller = pthread_self();
  auto context = app::build_context_on_thread(
      [&](const app::ContextInputs&) {
        pthread_attr_t attr;
        pthread_getattr_np(pthread_self(), &attr);
        pthread_attr_getstacksize(&attr, &stack);
        // pthread_getattr_np may allocate memory inside attr, which this call gives back.
        pthread_attr_destroy(&attr);
        pthread_getname_np(pthread_self(), name, sizeof name);
        other_thread = !pthread_equal(pthread_self(), caller);
        shell::ApplicationContext c;
        c.product_name = "built";
        return c;
      },
      app::ContextInputs{});
  EXPECT_EQ(context.product_name, "built");
  EXPECT_TRUE(other_thread);
  EXPECT_GE(stack, 8u * 1024 * 1024);
  EXPECT_STREQ(name, "context-builder");
}

// The builder reads its name first thing: were the thread named by its
// creator after it started, some of these runs would see it unnamed.
TEST(ContextThread, TheBuilderIsNamedFromItsFirstInstruction) {
  for (int run = 0; run < 200; ++run) {
    char name[32] = {};
    app::build_context_on_thread(
        [&](const app::ContextInputs&) {
          pthread_getname_np(pthread_self(), name, sizeof name);
          return shell::ApplicationContext{};
        },
        app::ContextInputs{});
    ASSERT_STREQ(name, "context-builder") << "run " << run;
  }
}

TEST(ContextThreadDeathTest, AThrowingContextBuilderEndsTheProcessWithStatus101) {
  // The "threadsafe" style runs the test binary anew for the child instead of just forking, which
  // suits code that starts threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(app::build_context_on_thread(
                  [](const app::ContextInputs&) -> shell::ApplicationContext {
                    throw std::runtime_error("window pattern does not compile");
                  },
                  app::ContextInputs{}),
              testing::ExitedWithCode(101),
              "^the generated application context panicked during creation: window pattern does not compile\n$");
}
