#pragma once

// Work split into independent parts, run on a few threads started for it.
// The system may refuse a thread (a process or thread limit, as an office
// machine's administrator may set): then the parts meant for the threads
// it refused run on the calling thread and those already started, never an
// abort. A thread that cannot start is no error of the work.

#include <cstddef>
#include <functional>
#include <thread>

#include "common/thread_start.hpp"

namespace vellumo::db {

using vellumo::ThreadStarter;

// Runs `run(part)` once for each part in [0, parts): part 0 and every part
// whose thread `start` refused on the calling thread, the others each on a
// thread of its own, and returns when all have run. `run` must not throw.
void run_parts(std::size_t parts, const std::function<void(std::size_t part)>& run,
               const ThreadStarter& start = try_start_thread);

}  // namespace vellumo::db
