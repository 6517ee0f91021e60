#pragma once

// A ThreadStarter that starts as many threads as it is allowed and then
// refuses every one, as a process or thread limit does. The allowance may be
// raised while it is in use (a limit lifted).
//
//   ThreadAllowance allowance(3);
//   server::Runtime runtime(4, 2, allowance.starter());

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "common/thread_start.hpp"

namespace vellumo::test {

class ThreadAllowance {
 public:
  explicit ThreadAllowance(int allowed) : left_(std::make_shared<std::atomic<int>>(allowed)) {}

  void allow(int more) { left_->store(more); }
  // Starts it would still allow; refused starts so far.
  int left() const { return left_->load(); }
  int refused() const { return refused_->load(); }

  ThreadStarter starter() const {
    return [left = left_, refused = refused_](std::function<void()> body) -> std::optional<std::thread> {
      if (left->fetch_sub(1) <= 0) {
        left->fetch_add(1);
        refused->fetch_add(1);
        return std::nullopt;
      }
      return std::thread(std::move(body));
    };
  }

 private:
  std::shared_ptr<std::atomic<int>> left_;
  std::shared_ptr<std::atomic<int>> refused_ = std::make_shared<std::atomic<int>>(0);
};

}  // namespace vellumo::test
