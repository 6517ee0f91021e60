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

int init() { return SQLITE_OK; }
int end() { return SQLITE_OK; }

sqlite3_mutex* alloc(int type) {
  if (type == SQLITE_MUTEX_FAST || type == SQLITE_MUTEX_RECURSIVE) {
    auto* made = new (std::nothrow) Mutex;
    if (made == nullptr) return nullptr;
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, type == SQLITE_MUTEX_RECURSIVE ? PTHREAD_MUTEX_RECURSIVE : PTHREAD_MUTEX_NORMAL);
    pthread_mutex_init(&made->mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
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
    __builtin_ia32_pause();
  }
  pthread_mutex_lock(mutex);
}

int try_enter(sqlite3_mutex* m) { return pthread_mutex_trylock(of(m)) == 0 ? SQLITE_OK : SQLITE_BUSY; }

void leave(sqlite3_mutex* m) { pthread_mutex_unlock(of(m)); }

// xMutexHeld and xMutexNotheld serve SQLite's debug builds only, as in its
// own methods outside them.
const sqlite3_mutex_methods METHODS = {init, end, alloc, release, enter, try_enter, leave, nullptr, nullptr};

}  // namespace

void use_sqlite_mutexes() {
  static const int installed = sqlite3_config(SQLITE_CONFIG_MUTEX, &METHODS);
  (void)installed;
}

}  // namespace vellumo::db
