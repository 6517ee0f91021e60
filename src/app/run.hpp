#pragma once

#include <functional>
#include <string>

#include "app/application_context.hpp"

namespace vellumo::app {

// Assembles the application and runs its event loop; the process ends when
// the loop does. Fatal start-up failures end it with status 101.
[[noreturn]] void run();

// One line on standard error, then the process ends with status 101.
[[noreturn]] void fatal(const std::string& line);

// Builds the context on a named thread with an 8 MiB stack and joins it at
// once. A context builder that throws ends the process with status 101 after
// one line on standard error.
shell::ApplicationContext build_context_on_thread(
    const std::function<shell::ApplicationContext(const ContextInputs&)>& build, const ContextInputs& inputs);

}  // namespace vellumo::app
