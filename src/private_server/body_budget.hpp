#pragma once

// One budget for the request bodies being received across all connections.
// A connection takes the bytes its body will hold before reading it and
// gives them back when its request is done; one that finds the budget spent
// waits its turn (in arrival order) for a bounded time. Without it the
// host's memory grows with every peer sending a large body at once
// (measured: about 10 MiB of resident memory per slow 10 MiB body, 6 GB in
// 45 s from one address).

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/steady_timer.hpp>

namespace vellumo::server {

class BodyBudget : public std::enable_shared_from_this<BodyBudget> {
 public:
  // Bytes taken from the budget; given back when it goes.
  class Lease {
   public:
    Lease(std::shared_ptr<BodyBudget> budget, std::size_t bytes) : budget_(std::move(budget)), bytes_(bytes) {}
    Lease(Lease&& other) noexcept : budget_(std::move(other.budget_)), bytes_(other.bytes_) {}
    Lease& operator=(Lease&& other) noexcept {
      if (this != &other) {
        release();
        budget_ = std::move(other.budget_);
        bytes_ = other.bytes_;
      }
      return *this;
    }
    ~Lease() { release(); }

   private:
    void release() {
      if (auto budget = std::exchange(budget_, nullptr)) budget->give_back(bytes_);
    }
    std::shared_ptr<BodyBudget> budget_;
    std::size_t bytes_;
  };

  // `spent_and_back` runs each time every byte is back after some were
  // taken (on the thread giving the last back): the host then returns the
  // memory those bodies used (memory_return.hpp).
  BodyBudget(std::size_t capacity, std::function<void()> spent_and_back)
      : capacity_(capacity), available_(capacity), spent_and_back_(std::move(spent_and_back)) {}

  // `bytes` (at most the capacity) once they are free, waiting at most
  // `wait`; none when the wait ran out. Call from a coroutine on a strand
  // (a connection's executor).
  boost::asio::awaitable<std::optional<Lease>> take(std::size_t bytes, std::chrono::steady_clock::duration wait);

  std::size_t capacity() const { return capacity_; }
  // True when no byte is taken.
  bool all_back() {
    std::lock_guard lock(mutex_);
    return available_ == capacity_;
  }

 private:
  struct Waiter {
    Waiter(std::size_t b, const boost::asio::any_io_executor& executor) : bytes(b), timer(executor) {}
    std::size_t bytes;
    boost::asio::steady_timer timer;
    bool granted = false;
  };
  // True when granted at once; otherwise queued with its wait armed.
  bool grant_or_queue(const std::shared_ptr<Waiter>& waiter, std::chrono::steady_clock::duration wait);
  // After the wait: true when granted meanwhile; otherwise leaves the queue.
  bool settle(const std::shared_ptr<Waiter>& waiter);
  void give_back(std::size_t bytes);
  void grant_locked();

  const std::size_t capacity_;
  std::mutex mutex_;
  std::size_t available_;
  std::deque<std::shared_ptr<Waiter>> waiting_;
  std::function<void()> spent_and_back_;
};

}  // namespace vellumo::server
