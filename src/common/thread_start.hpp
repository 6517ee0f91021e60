#pragma once

// Starting a thread that the system may refuse. Under a process or thread
// limit (RLIMIT_NPROC counts every thread of the user, on the whole machine)
// pthread_create fails with EAGAIN, and std::thread's constructor throws;
// an exception that unwinds a vector of running std::threads, or escapes a
// thread pool's constructor, ends the process with std::terminate. A caller
// that starts threads through a ThreadStarter gets no thread instead, and
// goes on with the ones it has, or says why it cannot run.

#include <functional>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace vellumo {

// Starts `body` on a new thread, or answers none when the system refuses one.
using ThreadStarter = std::function<std::optional<std::thread>(std::function<void()> body)>;

inline std::optional<std::thread> try_start_thread(std::function<void()> body) {
  try {
    return std::thread(std::move(body));
  } catch (const std::system_error&) {
    return std::nullopt;
  }
}

}  // namespace vellumo
