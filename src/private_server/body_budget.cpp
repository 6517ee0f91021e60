#include "private_server/body_budget.hpp"

#include <algorithm>

#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace vellumo::server {

namespace asio = boost::asio;

asio::awaitable<std::optional<BodyBudget::Lease>> BodyBudget::take(std::size_t bytes,
                                                                    std::chrono::steady_clock::duration wait) {
  bytes = std::min(bytes, capacity_);
  // No co_await inside a larger expression and no co_return under a lock:
  // GCC 12 miscompiles both in coroutines (measured: a corrupted frame).
  auto executor = co_await asio::this_coro::executor;
  auto waiter = std::make_shared<Waiter>(bytes, executor);
  if (grant_or_queue(waiter, wait)) co_return Lease(shared_from_this(), bytes);
  // A grant cancels the wait through a post to this strand, which runs only
  // once this coroutine is suspended in it.
  boost::system::error_code ec;
  co_await waiter->timer.async_wait(asio::redirect_error(asio::use_awaitable, ec));
  if (settle(waiter)) co_return Lease(shared_from_this(), bytes);
  co_return std::nullopt;
}

bool BodyBudget::grant_or_queue(const std::shared_ptr<Waiter>& waiter, std::chrono::steady_clock::duration wait) {
  std::lock_guard lock(mutex_);
  if (waiting_.empty() && waiter->bytes <= available_) {
    available_ -= waiter->bytes;
    return true;
  }
  waiter->timer.expires_after(wait);
  waiting_.push_back(waiter);
  return false;
}

bool BodyBudget::settle(const std::shared_ptr<Waiter>& waiter) {
  std::lock_guard lock(mutex_);
  if (waiter->granted) return true;
  waiting_.erase(std::find(waiting_.begin(), waiting_.end(), waiter));
  // The one given up on may have held back smaller ones behind it.
  grant_locked();
  return false;
}

void BodyBudget::grant_locked() {
  while (!waiting_.empty() && waiting_.front()->bytes <= available_) {
    auto waiter = waiting_.front();
    waiting_.pop_front();
    available_ -= waiter->bytes;
    waiter->granted = true;
    asio::post(waiter->timer.get_executor(), [waiter] { waiter->timer.cancel(); });
  }
}

void BodyBudget::give_back(std::size_t bytes) {
  bool all_back;
  {
    std::lock_guard lock(mutex_);
    available_ += bytes;
    grant_locked();
    all_back = available_ == capacity_;
  }
  if (all_back && spent_and_back_) spent_and_back_();
}

}  // namespace vellumo::server
