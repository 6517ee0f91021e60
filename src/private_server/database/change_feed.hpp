#pragma once

// The rows of private_resources that this handle's connection changed, in
// order, so that state derived from stored rows (the paged lists' summaries)
// can follow the store by rereading only those rows.
//
// SQLite reports each row an INSERT, UPDATE or DELETE changes. What it does
// not report row by row moves the feed to a new epoch, after which every
// follower starts over from a full read: a change counted by
// sqlite3_total_changes without a report (a DELETE without WHERE), a log
// trimmed past a follower. Another connection's commits are the followers'
// own check (PRAGMA data_version), since only a read can see them.
//
// Written under the PrivateDatabase's lock only; read there and by the
// readers (private_database.hpp), which ask for the rows up to a position the
// store's connection published: its own mutex makes those reads safe.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace vellumo::db {

class ChangeFeed {
 public:
  struct Position {
    std::uint64_t epoch = 0;
    std::uint64_t sequence = 0;
  };

  // Reports kept between two reads of a follower; a burst larger than this
  // (an import) is cheaper to follow with a full read anyway.
  static constexpr std::size_t LOG_LIMIT = 16384;

  Position position() const {
    std::lock_guard hold(mutex_);
    return {epoch_, base_ + log_.size()};
  }

  // Rowids changed after `from` (a rowid may repeat), or none when the feed
  // cannot tell: another epoch, or reports since trimmed. With `upto`, only
  // those up to that position (of the same epoch).
  std::optional<std::vector<std::int64_t>> since(Position from, std::optional<Position> upto = std::nullopt) const;

  // A changed row of private_resources.
  void record(std::int64_t rowid);
  // A row report of any table, private_resources included.
  void count_report() { ++reports_; }
  // After each hold of the lock: starts a new epoch when the connection
  // counted changes that were not all reported.
  void settle(std::int64_t total_changes);
  // Another connection committed: every follower starts over.
  void restart();

 private:
  void restart_locked();

  mutable std::mutex mutex_;
  std::uint64_t epoch_ = 1;
  std::uint64_t base_ = 0;  // sequence of log_[0]
  std::vector<std::int64_t> log_;
  std::int64_t reports_ = 0;
  std::optional<std::int64_t> settled_total_;
  std::int64_t settled_reports_ = 0;
};

}  // namespace vellumo::db
