#pragma once

// Managed state: one value per type, registered before the event loop and
// kept for the application's life. Commands look values up by type.

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <typeindex>
#include <typeinfo>

namespace vellumo::shell {

class StateMap {
 public:
  // A second value of one type is a programming error: the first would be
  // silently replaced under commands that already hold a reference to it.
  template <class T>
  void manage(std::shared_ptr<T> value) {
    auto [it, inserted] = values_.emplace(std::type_index(typeid(T)), std::move(value));
    if (!inserted) {
      std::fprintf(stderr, "state of type %s is already managed\n", typeid(T).name());
      std::exit(101);
    }
  }

  // Null when no value of that type was registered.
  template <class T>
  std::shared_ptr<T> get() const {
    auto it = values_.find(std::type_index(typeid(T)));
    if (it == values_.end()) return nullptr;
    return std::static_pointer_cast<T>(it->second);
  }

 private:
  std::map<std::type_index, std::shared_ptr<void>> values_;
};

}  // namespace vellumo::shell
