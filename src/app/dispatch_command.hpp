#pragma once

// The application's command handler: the eight native commands by exact
// name. Quick commands answer on the main thread before it returns; the three
// Private host commands run as tasks on the shell's run time and answer when
// they end. Unknown names return false untouched, and the shell rejects them
// as not found.

#include "shell/invoke.hpp"

namespace vellumo::app {

bool dispatch_command(shell::Invoke& call);

}  // namespace vellumo::app
