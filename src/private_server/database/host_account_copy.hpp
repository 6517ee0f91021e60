#pragma once

// The host account as the store last read or wrote it, kept in memory for
// the device guards, which need it on every request: reading and parsing
// the row each time was a store call and a JSON parse per request.
//
// The store sets it while it holds its connection: on the first read
// (current_host_account) and on every write of the account through the
// handle (write_host_account, store_catalog_import) once that write is
// stored, so the very next request sees what was written. The host is the
// only writer of its file while it runs; a change made by another program
// is not seen here until the host restarts.
//
// Thread-safe: requests read it while a write replaces it.

#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

namespace vellumo::db {

// The account (none when the host is not set up yet), shared and never
// changed once made.
using HostAccount = std::shared_ptr<const std::optional<nlohmann::json>>;

class HostAccountCopy {
 public:
  // Null until the store first read or wrote the account.
  HostAccount get() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return account_;
  }

  void set(std::optional<nlohmann::json> account) {
    auto made = std::make_shared<const std::optional<nlohmann::json>>(std::move(account));
    std::lock_guard<std::mutex> hold(mutex_);
    account_ = std::move(made);
  }

 private:
  mutable std::mutex mutex_;
  HostAccount account_;
};

}  // namespace vellumo::db
