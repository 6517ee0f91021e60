/*
 * Turns a request's declared kind and its worker's present state into a place to run, keeping no
 * state, so a caller told to yield has to count that yield itself before asking again.
 */
#include "private_server/request_placement.hpp"

namespace vellumo::server {

Placement place_request(const RequestAtHand& at) {
  switch (at.runs) {
    case Runs::at_once:
      return Placement::here;
    case Runs::on_pool:
      return Placement::blocking_pool;
    case Runs::on_store:
      return Placement::store;
    case Runs::on_reader:
      if (at.worker_slots > 0 && at.alone_on_worker && !at.slots_all_taken) return Placement::worker_slot;
      return Placement::readers;
    case Runs::one_read:
      if (at.worker_slots == 0) return Placement::readers;
      if (!at.slots_all_taken) return Placement::worker_slot;
      if (at.yields < READ_SLOT_YIELDS) return Placement::yield;
      return Placement::readers;
  }
  // Every case above returns, so only a value outside them lands here.
  return Placement::store;
}

}  // namespace vellumo::server
