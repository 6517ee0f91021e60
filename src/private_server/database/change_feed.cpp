/*
 * Keeps changed rowids in a log addressed by sequence numbers that go on growing when the log is
 * emptied, so an old position is recognised as too old.
 */
#include "private_server/database/change_feed.hpp"

namespace vellumo::db {

std::optional<std::vector<std::int64_t>> ChangeFeed::since(Position from, std::optional<Position> upto) const {
  std::lock_guard hold(mutex_);
  const std::uint64_t end = base_ + log_.size();
  const std::uint64_t last = upto ? upto->sequence : end;
  if (from.epoch != epoch_ || (upto && upto->epoch != epoch_) || from.sequence < base_ || from.sequence > last ||
      last > end)
    return std::nullopt;
  // With base_ 100 and five entries, from 102 up to 104 copies log_[2] and log_[3]; equal ends
  // give an empty vector, not none.
  return std::vector<std::int64_t>(log_.begin() + static_cast<std::ptrdiff_t>(from.sequence - base_),
                                   log_.begin() + static_cast<std::ptrdiff_t>(last - base_));
}

void ChangeFeed::record(std::int64_t rowid) {
  std::lock_guard hold(mutex_);
  if (log_.size() >= LOG_LIMIT) {
    // Followers behind this point read everything again.
    base_ += log_.size();
    // The epoch stays, so a follower already at the end remains valid: its sequence equals the new
    // base_.
    log_.clear();
  }
  log_.push_back(rowid);
}

void ChangeFeed::settle(std::int64_t total_changes) {
  std::lock_guard hold(mutex_);
  // The first call sets the baseline (the migrations' own changes before it).
  if (settled_total_ && total_changes - *settled_total_ != reports_ - settled_reports_) restart_locked();
  settled_total_ = total_changes;
  settled_reports_ = reports_;
}

void ChangeFeed::restart() {
  std::lock_guard hold(mutex_);
  restart_locked();
}

void ChangeFeed::restart_locked() {
  ++epoch_;
  base_ += log_.size();
  log_.clear();
}

}  // namespace vellumo::db
