#pragma once

// Where a route's body runs. A route declares its kind (Runs, router.hpp);
// the session asks place_request, at the moment it serves the request, what
// to do with it. The rule:
//
// - A connection worker reads, parses and writes for all its connections,
//   so a body runs on it only when it holds up the others for microseconds
//   at most, or holds up no one:
//     at_once    always (/health: one short read);
//     one_read   in a free worker slot, whatever else the worker serves
//                (one record by its key: microseconds, less than the two
//                hand-offs to a reader thread and back);
//     on_reader  in a free worker slot, only while the worker serves this
//                connection alone (a list page can take milliseconds);
//     on_store   while the worker serves this connection alone and the
//                store is free (run_on_store, runtime.hpp, decides that);
//                in the store's queue otherwise.
// - One worker always stays free of reads: there is one worker slot fewer
//   than there are workers (Runtime::worker_reader_slots), so a worker is
//   left for the new connections given to it however long the reads take.
//   With one worker there are no slots and no read runs on it.
// - The reader threads take the rest of the reads: an on_reader body that
//   shares its worker or finds no slot free, at once; a one_read that finds
//   every slot taken, after it has let its worker run what else it has
//   READ_SLOT_YIELDS times and still finds none (at once when there are no
//   slots at all: none can come free).
// - on_pool bodies (files, password derivation) run on the blocking pool.

#include <cstddef>

#include "private_server/router.hpp"

namespace vellumo::server {

// How often a one-record read that finds every worker slot taken lets the
// worker run what else it has (the slots' reads take microseconds) before
// it goes to a reader thread. Its hand-off there and back cost two wake-ups
// of idle threads: measured on guarded reads at 8 connections over 4
// workers, where 4 reads wanted the 3 slots at once, a third of the host's
// futex calls. A yield is a post on the worker's own queue (no lock, no
// wake-up), so a slot that stays taken (a read stalled on the disk) costs
// the others a few turns of the worker's queue at most.
inline constexpr int READ_SLOT_YIELDS = 4;

enum class Placement {
  here,           // on the connection's worker, at once, in no slot
  worker_slot,    // on the connection's worker if a slot can be taken now;
                  // if none can, ask again with slots_all_taken
  yield,          // let the worker run what else it has, then ask again
  readers,        // on the reader threads (Runtime::readers)
  blocking_pool,  // on the blocking pool
  store,          // as a task of the store's owner (run_on_store)
};

// What place_request decides from, all of it plain values.
struct RequestAtHand {
  Runs runs;
  // The server's worker slots in all (Runtime::worker_reader_slots).
  std::size_t worker_slots;
  // The connection's worker serves no other connection.
  bool alone_on_worker;
  // A worker slot was just asked for and none was free.
  bool slots_all_taken = false;
  // How often this request has yielded its worker so far.
  int yields = 0;
};

Placement place_request(const RequestAtHand& at);

}  // namespace vellumo::server
