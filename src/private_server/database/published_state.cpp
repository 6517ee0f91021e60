#include "private_server/database/published_state.hpp"

#include <utility>

namespace vellumo::db {

void Publication::publish(Connection& store, ChangeFeed& feed, bool force) {
  const std::int64_t changes = store.total_changes();
  if (!force && changes == published_changes_) return;
  published_changes_ = changes;
  std::int64_t version = 0;
  auto taken = store.snapshot(&version);
  std::shared_ptr<const PublishedState> next;
  if (taken) {
    // Another connection committed since the last look: the feed cannot
    // name its rows, so every follower starts over.
    bool restart = known_version_ && *known_version_ != version;
    known_version_ = version;
    const std::shared_ptr<const PublishedState> last = latest();
    // A new life of the log (see the header): the feed's states cannot be
    // compared with the new ones.
    if (*taken && last && Snapshot::compare(***taken, *last->snapshot) < 0) restart = true;
    if (restart) feed.restart();
    if (*taken) next = std::make_shared<const PublishedState>(PublishedState{std::move(**taken), feed.position(), version});
  }
  std::lock_guard hold(mutex_);
  latest_ = std::move(next);
}

}  // namespace vellumo::db
