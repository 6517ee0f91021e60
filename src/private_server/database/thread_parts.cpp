#include "private_server/database/thread_parts.hpp"

#include <utility>
#include <vector>

namespace vellumo::db {

void run_parts(std::size_t parts, const std::function<void(std::size_t part)>& run, const ThreadStarter& start) {
  if (parts == 0) return;
  // Joined however this returns: a joinable std::thread destroyed ends the
  // process.
  struct Helpers {
    std::vector<std::thread> threads;
    ~Helpers() {
      for (auto& t : threads) t.join();
    }
  } helpers;
  helpers.threads.reserve(parts - 1);
  std::size_t started = 1;
  for (; started < parts; ++started) {
    auto helper = start([&run, started] { run(started); });
    if (!helper) break;
    helpers.threads.push_back(std::move(*helper));
  }
  run(0);
  // The parts of the threads that could not start, once one was refused
  // (the next would most likely be refused too).
  for (std::size_t part = started; part < parts; ++part) run(part);
}

}  // namespace vellumo::db
