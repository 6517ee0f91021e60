#pragma once

// Publishing: after each hold of the store's lock that changed something,
// the store's connection names the committed state it now reads (a WAL
// snapshot), with the change-feed position that describes it. The paged
// lists read exactly that state (PrivateDatabase::with_published_reader), so
// that their summaries and the rows read beside them agree.
//
// The rule the rest relies on: a save is published before its answer is
// sent. with_connection publishes at the end of the hold, before it
// returns, so a state newer than the published one that a reader finds in
// the log is either a hold still running (it publishes before it answers)
// or another program's commit (published by the next reader that finds the
// lock free). Checked by StorePromises.an_acknowledged_save_is_seen_by_every_later_read_on_every_connection.
//
// Snapshot::compare orders two states of one life of the log file. The
// host's connections keep the log's index alive while it runs, and a
// restart of the log (a checkpoint, or another program's TRUNCATE) raises
// the salt that compare reads first, so a later state compares newer
// (WriteAheadLog.an_idle_host_lets_another_programs_truncate_checkpoint_through_and_reads_on_after_it).
// Only removing the log beside open connections (another program breaking
// SQLite's rules) starts a new life: a state that compares older than the
// last one published shows it, and the feed starts over then as for
// another connection's commit.
//
// Locks: publish() runs under the store's lock, which guards the
// bookkeeping; `latest()` is read by any thread under the publication's own
// mutex, which guards the pointer only.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "private_server/database/change_feed.hpp"
#include "private_server/database/sqlite.hpp"

namespace vellumo::db {

// A state the store's connection published: a committed state of the file,
// the change-feed position that describes it, and the connection's PRAGMA
// data_version then (another connection's commit since moves it).
struct PublishedState {
  SharedSnapshot snapshot;
  ChangeFeed::Position position;
  std::int64_t data_version = 0;
};

class Publication {
 public:
  // Under the store's lock, after each hold. When the hold changed
  // something (or `force`: another connection committed), notes another
  // connection's commits in `feed` (it starts over) and publishes the state
  // `store` now reads. Nothing to publish (no commit in the log yet, a
  // failed read): null, and readers read on the store's connection until
  // the next publish.
  void publish(Connection& store, ChangeFeed& feed, bool force);

  // The last state published, or null.
  std::shared_ptr<const PublishedState> latest() const {
    std::lock_guard hold(mutex_);
    return latest_;
  }

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const PublishedState> latest_;  // under mutex_, written under the store's lock too
  std::int64_t published_changes_ = -1;           // under the store's lock
  std::optional<std::int64_t> known_version_;     // under the store's lock: data_version at the last publish
};

}  // namespace vellumo::db
