#pragma once

// What commands and plugins see of the running application: the context,
// managed state by type, the run time, and ending the event loop.

#include <functional>
#include <memory>

#include "shell/context.hpp"
#include "shell/runtime.hpp"
#include "shell/state.hpp"

namespace vellumo::shell {

struct AppCore {
  ApplicationContext context;
  StateMap state;
  Runtime runtime;
  // Ends the event loop with that exit status. Main thread.
  std::function<void(int)> exit;
};

class AppHandle {
 public:
  AppHandle() = default;
  explicit AppHandle(std::shared_ptr<AppCore> core) : core_(std::move(core)) {}

  const ApplicationContext& context() const { return core_->context; }
  // Null when no value of type T is managed. Safe from any thread (the map is
  // complete before the first call arrives and never changes).
  template <class T>
  std::shared_ptr<T> state() const { return core_->state.get<T>(); }
  // False when no worker thread could run it (Runtime::spawn).
  [[nodiscard]] bool spawn(std::function<void()> task) const { return core_->runtime.spawn(std::move(task)); }
  void exit(int status) const { core_->exit(status); }

 private:
  std::shared_ptr<AppCore> core_;
};

}  // namespace vellumo::shell
