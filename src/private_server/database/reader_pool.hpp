#pragma once

// The read-only connections beside the store's one: in WAL mode each reads
// the last state committed when its read began and never waits for a save.
// Each serves one body at a time, under a mutex of its own that guards the
// connection; a body leases a free one, or, when all are busy, the next in
// turn (and waits for it). The lease ends with the body: every transaction
// the body left open is closed before another body gets the connection
// (PrivateDatabase::run_on).

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "private_server/database/sqlite.hpp"

namespace vellumo::db {

class ReaderPool {
 public:
  explicit ReaderPool(std::vector<std::unique_ptr<Connection>> connections = {});
  ReaderPool(const ReaderPool&) = delete;
  ReaderPool& operator=(const ReaderPool&) = delete;

  bool empty() const { return readers_.empty(); }

  // One reader, held until the lease is destroyed.
  class Lease {
   public:
    Connection& connection() const { return *connection_; }

   private:
    friend class ReaderPool;
    Lease(Connection& connection, std::unique_lock<std::mutex> held)
        : connection_(&connection), held_(std::move(held)) {}
    Connection* connection_;
    std::unique_lock<std::mutex> held_;
  };

  // A free reader; when all are busy, the next in turn, waited for. Not
  // empty().
  Lease lease();

 private:
  struct Reader {
    explicit Reader(std::unique_ptr<Connection> c) : connection(std::move(c)) {}
    std::mutex mutex;
    std::unique_ptr<Connection> connection;  // under mutex
  };

  std::vector<std::unique_ptr<Reader>> readers_;
  std::atomic<std::size_t> next_{0};
};

}  // namespace vellumo::db
