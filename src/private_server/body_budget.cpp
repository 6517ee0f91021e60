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
  auto waiter = std::make_shared<Waiter>(Waiter{bytes, asio::steady_timer(co_await asio::this_coro::executor)});
  {
    std::lock_guard lock(mutex_);
    if (waiting_.empty() && bytes <= available_) {
      available_ -= bytes;
      co_return Lease(shared_from_this(), bytes);
    }
    waiter->timer.expires_after(wait);
    waiting_.push_back(waiter);
  }
  // A grant cancels the wait through a post to this strand, which runs only
  // once this coroutine is suspended in it.
  boost::system::error_code ec;
  co_await waiter->timer.async_wait(asio::redirect_error(asio::use_awaitable, ec));
  std::lock_guard lock(mutex_);
  if (waiter->granted) co_return Lease(shared_from_this(), bytes);
  waiting_.erase(std::find(waiting_.begin(), waiting_.end(), waiter));
  // The one given up on may have held back smaller ones behind it.
  grant_locked();
  co_return std::nullopt;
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
