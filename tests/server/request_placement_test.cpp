/*
 * Checks the rule that picks where a request runs, which is a plain function of the request's
 * state and needs no threads or sockets. One table gives a placement for each situation. A second
 * test plays the session's part, feeding refused slots and yields back into the state until the
 * rule gives a final place.
 */
#include <string>

#include <gtest/gtest.h>

#include "private_server/request_placement.hpp"

namespace vellumo::server {
namespace {

// Lets a failed check print words instead of numbers. A placement added later needs its own case,
// since two unlisted ones would both read "?" and compare equal.
std::string name(Placement place) {
  switch (place) {
    case Placement::here: return "here";
    case Placement::worker_slot: return "worker slot";
    case Placement::yield: return "yield";
    case Placement::readers: return "readers";
    case Placement::blocking_pool: return "blocking pool";
    case Placement::store: return "store";
  }
  return "?";
}

// Four workers leave three slots; one worker (a system that allowed the run
// time no more) leaves none.
constexpr std::size_t FOUR_WORKERS = 3;
constexpr std::size_t ONE_WORKER = 0;

TEST(RequestPlacement, EachKindOfRouteRunsWhereItsRuleSays) {
  struct Case {
    const char* what;
    RequestAtHand at;
    Placement expected;
  };
  // The values of `at` are the route's kind, the number of slots, whether the request is alone on
  // its worker, then slots_all_taken and yields, which the shorter rows leave at their defaults.
  const Case cases[] = {
      {"/health runs at once, even on a shared worker", {Runs::at_once, FOUR_WORKERS, false}, Placement::here},
      {"/health runs at once with one worker", {Runs::at_once, ONE_WORKER, false}, Placement::here},
      {"a save goes to the store's owner", {Runs::on_store, FOUR_WORKERS, true}, Placement::store},
      {"a file route goes to the blocking pool", {Runs::on_pool, FOUR_WORKERS, true}, Placement::blocking_pool},
      {"a list page alone on its worker asks for a slot", {Runs::on_reader, FOUR_WORKERS, true},
       Placement::worker_slot},
      {"a list page on a shared worker goes to the readers", {Runs::on_reader, FOUR_WORKERS, false},
       Placement::readers},
      {"a list page that finds every slot taken goes to the readers without yielding",
       {Runs::on_reader, FOUR_WORKERS, true, true}, Placement::readers},
      {"with one worker a list page goes to the readers", {Runs::on_reader, ONE_WORKER, true}, Placement::readers},
      {"a one-record read on a shared worker asks for a slot", {Runs::one_read, FOUR_WORKERS, false},
       Placement::worker_slot},
      {"a one-record read that finds every slot taken yields", {Runs::one_read, FOUR_WORKERS, false, true, 0},
       Placement::yield},
      {"... and asks again after a yield", {Runs::one_read, FOUR_WORKERS, false, false, 1}, Placement::worker_slot},
      {"... yields a fourth time", {Runs::one_read, FOUR_WORKERS, false, true, 3}, Placement::yield},
      {"... and after four goes to the readers", {Runs::one_read, FOUR_WORKERS, false, true, 4}, Placement::readers},
      {"with one worker a one-record read goes to the readers at once: no slot can come free",
       {Runs::one_read, ONE_WORKER, true}, Placement::readers},
  };
  for (const Case& c : cases) EXPECT_EQ(name(place_request(c.at)), name(c.expected)) << c.what;
}

// The session's loop, modelled: ask, try a slot when told, yield when told.
// Counts what a one-record read does while every slot stays taken.
TEST(RequestPlacement, AReadThatNeverFindsASlotYieldsItsWorkerFourTimesThenGoesToTheReaders) {
  // With three slots, a slot is tried after 0, 1, 2, 3 and 4 yields: five tries around four
  // yields, then the readers. With no slots the first answer is already the readers, so both
  // counts stay 0.
  for (std::size_t slots : {FOUR_WORKERS, ONE_WORKER}) {
    RequestAtHand at{Runs::one_read, slots, false};
    int tries = 0;
    Placement place;
    for (;;) {
      place = place_request(at);
      if (place == Placement::worker_slot) {
        ++tries;
        // The refusal is recorded before the rule is asked again; without it the same state would
        // give worker_slot once more.
        at.slots_all_taken = true;
        place = place_request(at);
        ASSERT_NE(place, Placement::worker_slot) << "a refused slot is not asked for again at once";
      }
      if (place != Placement::yield) break;
      ++at.yields;
      // A slot may have come free during the yield, so the refusal is forgotten and the next round
      // tries again. Only the yield count carries over, and it is what ends the loop.
      at.slots_all_taken = false;
    }
    EXPECT_EQ(name(place), "readers") << slots;
    EXPECT_EQ(at.yields, slots ? READ_SLOT_YIELDS : 0) << slots;
    EXPECT_EQ(tries, slots ? READ_SLOT_YIELDS + 1 : 0) << slots;
  }
}

}  // namespace
}  // namespace vellumo::server
