#include "shell/webkit.impl.hpp"

namespace vellumo::shell {

// The page's first message (its first view is in, the window may show) hands
// the shell a JSCValue, and the first JSCValue in a process pays for
// JavaScriptCore's one-time set-up: measured, 14 ms for a process's first
// context and 1.3 ms for each later one. Paid inside the first-view handler,
// it sat between the page's first view and the window's mapping (median
// 34 ms there on a loaded machine, 15 ms with the set-up done before). The
// main loop is idle while the web process starts, so the set-up is paid then.
void warm_script_engine_when_idle() {
  g_idle_add_full(
      G_PRIORITY_LOW,
      [](gpointer) -> gboolean {
        g_object_unref(jsc_context_new());
        return G_SOURCE_REMOVE;
      },
      nullptr, nullptr);
}

}  // namespace vellumo::shell
