#pragma once

namespace vellumo::app {

// Ends the process with `status` once the log records and standard streams
// are written out, without running static destructors: the Private host's
// threads may still be serving a request, and the host's logger, the
// resource-type table and spdlog's registry would be destroyed under them.
// SQLite's own journal keeps the store whole without a close.
[[noreturn]] void end_process(int status);

}  // namespace vellumo::app
