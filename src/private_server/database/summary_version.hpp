#pragma once

// The summaries' versions: each catch-up of a summary cache makes a new
// version (the list order, the options and the published state it stands
// at) from the last one and publishes it; a version is never changed after.
// A list whose wanted state a version covers filters it and reads its page
// without any lock, beside the other lists and beside the next catch-up
// (summary_order.hpp: a version shares every part of the order its changes
// did not touch).
//
// Locks: the versions' own mutex guards the pointer to the last version
// only; it is held while asking for no other lock.

#include <memory>
#include <mutex>

#include <nlohmann/json.hpp>

#include "private_server/database/private_database.hpp"
#include "private_server/database/summary_order.hpp"

namespace vellumo::db {

template <class Summary>
struct SummaryVersion {
  SharedSnapshot at;  // the published state it stands at; null: the store's connection's
  SummaryOrder<Summary> order;
  nlohmann::json options;
};

template <class Summary>
class SummaryVersions {
 public:
  using Version = SummaryVersion<Summary>;

  // The last version published, or null (none yet, or dropped).
  std::shared_ptr<const Version> current() const {
    std::lock_guard hold(mutex_);
    return current_;
  }

  void publish(std::shared_ptr<const Version> next) {
    std::lock_guard hold(mutex_);
    current_ = std::move(next);
  }

  // `version` stands at `wanted` or later. States compare within one life
  // of the log (published_state.hpp).
  static bool covers(const std::shared_ptr<const Version>& version, const std::shared_ptr<const PublishedState>& wanted) {
    return wanted && version && version->at && Snapshot::compare(*version->at, *wanted->snapshot) >= 0;
  }

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const Version> current_;
};

}  // namespace vellumo::db
