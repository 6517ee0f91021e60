/*
 * Spreads reads over the pooled connections: a lease starts at a rotating index, takes the first
 * connection whose mutex is free, and otherwise blocks on the one it started at.
 */
#include "private_server/database/reader_pool.hpp"

#include <utility>

namespace vellumo::db {

ReaderPool::ReaderPool(std::vector<std::unique_ptr<Connection>> connections) {
  for (auto& connection : connections) readers_.push_back(std::make_unique<Reader>(std::move(connection)));
}

ReaderPool::Lease ReaderPool::lease() {
  const std::size_t count = readers_.size();
  // The pool must hold a reader here, since a remainder by zero is undefined.
  const std::size_t first = next_.fetch_add(1, std::memory_order_relaxed) % count;
  for (std::size_t i = 0; i < count; ++i) {
    Reader& reader = *readers_[(first + i) % count];
    std::unique_lock<std::mutex> held(reader.mutex, std::try_to_lock);
    if (held.owns_lock()) return Lease(*reader.connection, std::move(held));
  }
  Reader& reader = *readers_[first];
  return Lease(*reader.connection, std::unique_lock<std::mutex>(reader.mutex));
}

}  // namespace vellumo::db
