#include "private_server/database/sqlite_mutexes.hpp"

#include <pthread.h>

#include <sqlite3.h>

#include <new>

namespace vellumo::db {

namespace {

struct Mutex {
  pthread_mutex_t mutex;
};

// How often a taken mutex is tried again before the caller sleeps on it: a
// few microseconds, longer than the holds SQLite makes (a system call at
// most), short enough that a holder that lost its core costs little.
constexpr int SPINS = 200;

// SQLITE_MUTEX_STATIC_MAIN (2) to SQLITE_MUTEX_STATIC_VFS3 (13), made at
// load time: xMutexInit may run on several threads at once.
constexpr int FIRST_STATIC = SQLITE_MUTEX_STATIC_MAIN;
constexpr int STATIC_COUNT = SQLITE_MUTEX_STATIC_VFS3 - SQLITE_MUTEX_STATIC_MAIN + 1;
#define VELLUMO_FAST_MUTEX {PTHREAD_MUTEX_INITIALIZER}
Mutex statics[STATIC_COUNT] = {VELLUMO_FAST_MUTEX, VELLUMO_FAST_MUTEX, VELLUMO_FAST_MUTEX, VELLUMO_FAST_MUTEX,
                               VELLUMO_FAST_MUTEX, VELLUMO_FAST_MUTEX, VELLUMO_FAST_MUTEX, VELLUMO_FAST_MUTEX,
                               VELLUMO_FAST_MUTEX, VELLUMO_FAST_MUTEX, VELLUMO_FAST_MUTEX, VELLUMO_FAST_MUTEX};
#undef VELLUMO_FAST_MUTEX
static_assert(STATIC_COUNT == 12);

pthread_mutex_t* of(sqlite3_mutex* m) { return &reinterpret_cast<Mutex*>(m)->mutex; }

bool is_static(sqlite3_mutex* m) {
  auto* p = reinterpret_cast<Mutex*>(m);
  return p >= statics && p < statics + STATIC_COUNT;
}

// Tells the CPU this is a spin, where it has a word for it: it lets the
// other thread of a core run and saves power. Elsewhere the loop just spins.
inline void spin_pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield" ::: "memory");
#endif
}

int init() { return SQLITE_OK; }
int end() { return SQLITE_OK; }

sqlite3_mutex* alloc(int type) {
  if (type == SQLITE_MUTEX_FAST || type == SQLITE_MUTEX_RECURSIVE) {
    // Null when a mutex cannot be made: SQLite answers SQLITE_NOMEM to the
    // call that wanted it, as with its own mutexes.
    auto* made = new (std::nothrow) Mutex;
    if (made == nullptr) return nullptr;
    pthread_mutexattr_t attributes;
    if (pthread_mutexattr_init(&attributes) != 0) {
      delete made;
      return nullptr;
    }
    const int kind = type == SQLITE_MUTEX_RECURSIVE ? PTHREAD_MUTEX_RECURSIVE : PTHREAD_MUTEX_NORMAL;
    const bool ready =
        pthread_mutexattr_settype(&attributes, kind) == 0 && pthread_mutex_init(&made->mutex, &attributes) == 0;
    pthread_mutexattr_destroy(&attributes);
    if (!ready) {
      delete made;
      return nullptr;
    }
    return reinterpret_cast<sqlite3_mutex*>(made);
  }
  if (type < FIRST_STATIC || type >= FIRST_STATIC + STATIC_COUNT) return nullptr;
  return reinterpret_cast<sqlite3_mutex*>(&statics[type - FIRST_STATIC]);
}

void release(sqlite3_mutex* m) {
  if (is_static(m)) return;
  pthread_mutex_destroy(of(m));
  delete reinterpret_cast<Mutex*>(m);
}

void enter(sqlite3_mutex* m) {
  pthread_mutex_t* mutex = of(m);
  for (int spin = 0; spin < SPINS; ++spin) {
    if (pthread_mutex_trylock(mutex) == 0) return;
    spin_pause();
  }
  pthread_mutex_lock(mutex);
}

int try_enter(sqlite3_mutex* m) { return pthread_mutex_trylock(of(m)) == 0 ? SQLITE_OK : SQLITE_BUSY; }

void leave(sqlite3_mutex* m) { pthread_mutex_unlock(of(m)); }

// xMutexHeld and xMutexNotheld serve SQLite's debug builds only, as in its
// own methods outside them.
const sqlite3_mutex_methods METHODS = {init, end, alloc, release, enter, try_enter, leave, nullptr, nullptr};

}  // namespace

bool use_sqlite_mutexes() {
  // SQLite refuses a configuration once it is in use (SQLITE_MISUSE): it
  // then keeps its own mutexes, which are as correct, only slower here.
  static const bool installed = sqlite3_config(SQLITE_CONFIG_MUTEX, &METHODS) == SQLITE_OK;
  return installed;
}

}  // namespace vellumo::db
