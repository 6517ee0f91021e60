// The web process's memory release once the page has gone quiet.
//
// JavaScriptCore and WebCore keep what a screen compiled and cached (the
// bytecode and machine code of every function that ran, style and font
// caches, decoded images) until memory runs short; WebKit's periodic release
// below its strict threshold frees only caches and free allocator pages.
// Measured, the web process 15 s after a walk of every screen: 194.7 MiB;
// a full JavaScript collection then (JSSynchronousGarbageCollectForDebugging)
// freed 0.4-0.7 MiB, the public JSGarbageCollect nothing (it only marks the
// heap's objects as likely dead); WebKit's critical release, what it runs
// itself when memory is short, freed 5.6 MiB (189.1 MiB), 2.1 MiB on the
// welcome card. It takes 45-60 ms of the web process's main thread, and the
// next view switch after it took 100-130 ms instead of 80-130 (its code is
// compiled anew).
//
// The release runs once after each spell of work, when the process has used
// almost no CPU for QUIET_PERIODS periods in a row: never while the page
// works (a print, an import, a screen opening), and not again at rest until
// the page has worked since. Measured with it, 15 s at rest: 172.7 MiB on
// the welcome card instead of 174.5, 189-191 MiB after the walk instead of
// 195-200; a Print All of 500 cheques no slower (0.83-0.92 of MiniBrowser's
// time against 0.94 without it, the web process's peak 456-507 MiB, 518
// without).

#include <dlfcn.h>
#include <time.h>

#include <webkit2/webkit-web-extension.h>

namespace {

constexpr guint PERIOD_SECONDS = 2;
// Six seconds without work: a user reading a screen, not one between clicks.
constexpr int QUIET_PERIODS = 3;
// Below 5 % of a core is rest. Measured on the welcome card at rest: 1-3 ms
// a period, and once 42 ms (JavaScriptCore's timed collection after the
// start); the start's own parse and first render took 435 ms of one period.
constexpr double BUSY_SECONDS = 0.1;

// WTF::MemoryPressureHandler::releaseMemory(Critical, Synchronous), which the
// web process runs on its own memory poll; exported by JavaScriptCore for
// WebKit but in no installed header: looked up when the module loads, and
// without it the module does nothing.
using ReleaseMemory = void (*)(void* handler, bool critical, bool synchronous);
using Singleton = void* (*)();

struct Release {
  Singleton singleton = nullptr;
  ReleaseMemory release = nullptr;
  double last_cpu = 0;
  int quiet_periods = 0;
  bool worked = true;  // the start's parse and first render
};

double process_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

gboolean on_period(gpointer data) {
  auto* state = static_cast<Release*>(data);
  const double cpu = process_cpu_seconds();
  const bool busy = cpu - state->last_cpu >= BUSY_SECONDS;
  state->last_cpu = cpu;
  if (busy) {
    state->worked = true;
    state->quiet_periods = 0;
    return G_SOURCE_CONTINUE;
  }
  if (!state->worked || ++state->quiet_periods < QUIET_PERIODS) return G_SOURCE_CONTINUE;
  state->release(state->singleton(), true, true);
  state->worked = false;
  state->last_cpu = process_cpu_seconds();  // the release is not the page's work
  return G_SOURCE_CONTINUE;
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension*) {
  auto singleton = reinterpret_cast<Singleton>(dlsym(RTLD_DEFAULT, "_ZN3WTF21MemoryPressureHandler9singletonEv"));
  auto release = reinterpret_cast<ReleaseMemory>(
      dlsym(RTLD_DEFAULT, "_ZN3WTF21MemoryPressureHandler13releaseMemoryENS_8CriticalENS_11SynchronousE"));
  if (singleton == nullptr || release == nullptr) return;
  static Release state{singleton, release, process_cpu_seconds()};
  g_timeout_add_seconds_full(G_PRIORITY_LOW, PERIOD_SECONDS, on_period, &state, nullptr);
}
