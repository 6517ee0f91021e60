#include "app/end_process.hpp"

#include <unistd.h>

#include <cstdio>
#include <iostream>

#include <spdlog/spdlog.h>

namespace vellumo::app {

void end_process(int status) {
  spdlog::apply_all([](const std::shared_ptr<spdlog::logger>& logger) { logger->flush(); });
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  // _exit rather than std::_Exit: sanitizers intercept _exit to report and
  // set their own status; glibc's _Exit is a separate symbol they miss.
  ::_exit(status);
}

}  // namespace vellumo::app
