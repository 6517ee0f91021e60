#pragma once

// Owning holder for C library handles (GObject, GBytes, JSCValue, ...): the
// release function is part of the type, so a handle can't be freed with the
// wrong call and every early return releases what was taken.

#include <utility>

namespace vellumo::shell {

template <class T, auto Release>
class Handle {
 public:
  Handle() = default;
  explicit Handle(T* raw) noexcept : raw_(raw) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  Handle(Handle&& other) noexcept : raw_(std::exchange(other.raw_, nullptr)) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) reset(std::exchange(other.raw_, nullptr));
    return *this;
  }
  ~Handle() { reset(); }

  void reset(T* raw = nullptr) noexcept {
    if (raw_ != nullptr) Release(raw_);
    raw_ = raw;
  }
  T* get() const noexcept { return raw_; }
  T* release() noexcept { return std::exchange(raw_, nullptr); }
  explicit operator bool() const noexcept { return raw_ != nullptr; }

 private:
  T* raw_ = nullptr;
};

}  // namespace vellumo::shell
