#pragma once

// Errors are values. `Result<T>` holds a T or an error text, shaped like
// C++23's std::expected (which g++ 12 lacks) so it can be swapped later.
//
//   Result<int> parse(...) { if (bad) return fail("Bad input."); return 42; }
//   auto r = parse(...); if (!r) return fail(r.error());

#include <cassert>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace vellumo {

// The error side: a text, handed to callers unchanged.
struct Failure {
  std::string message;
};

inline Failure fail(std::string message) { return Failure{std::move(message)}; }

template <class T>
class [[nodiscard]] Result {
 public:
  using value_type = T;

  Result(Failure f) : state_(std::in_place_index<1>, std::move(f.message)) {}
  template <class U = T,
            class = std::enable_if_t<std::is_constructible_v<T, U&&> &&
                                     !std::is_same_v<std::decay_t<U>, Failure> &&
                                     !std::is_same_v<std::decay_t<U>, Result>>>
  Result(U&& value) : state_(std::in_place_index<0>, std::forward<U>(value)) {}

  bool has_value() const noexcept { return state_.index() == 0; }
  explicit operator bool() const noexcept { return has_value(); }

  T& value() & { assert(has_value()); return std::get<0>(state_); }
  const T& value() const& { assert(has_value()); return std::get<0>(state_); }
  T&& value() && { assert(has_value()); return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const std::string& error() const& { assert(!has_value()); return std::get<1>(state_); }
  std::string&& error() && { assert(!has_value()); return std::get<1>(std::move(state_)); }

 private:
  std::variant<T, std::string> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  using value_type = void;

  Result() = default;
  Result(Failure f) : error_(std::move(f.message)), failed_(true) {}

  bool has_value() const noexcept { return !failed_; }
  explicit operator bool() const noexcept { return has_value(); }

  const std::string& error() const& { assert(failed_); return error_; }
  std::string&& error() && { assert(failed_); return std::move(error_); }

 private:
  std::string error_;
  bool failed_ = false;
};

using Status = Result<void>;

}  // namespace vellumo
