#include "private_server/database/change_feed.hpp"

namespace vellumo::db {

std::optional<std::vector<std::int64_t>> ChangeFeed::since(Position from) const {
  if (from.epoch != epoch_ || from.sequence < base_ || from.sequence > base_ + log_.size())
    return std::nullopt;
  return std::vector<std::int64_t>(log_.begin() + static_cast<std::ptrdiff_t>(from.sequence - base_),
                                   log_.end());
}

void ChangeFeed::record(std::int64_t rowid) {
  if (log_.size() >= LOG_LIMIT) {
    // Followers behind this point read everything again.
    base_ += log_.size();
    log_.clear();
  }
  log_.push_back(rowid);
}

void ChangeFeed::settle(std::int64_t total_changes) {
  // The first call sets the baseline (the migrations' own changes before it).
  if (settled_total_ && total_changes - *settled_total_ != reports_ - settled_reports_) restart();
  settled_total_ = total_changes;
  settled_reports_ = reports_;
}

void ChangeFeed::restart() {
  ++epoch_;
  base_ += log_.size();
  log_.clear();
}

}  // namespace vellumo::db
