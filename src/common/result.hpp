#pragma once

// Errors are values. `Result<T>` holds a T or an Error, shaped like C++23's
// std::expected (which g++ 12 lacks) so it can be swapped later. An Error is
// a category, which code decides on, and a message, which people read.
//
//   Result<int> parse(...) { if (bad) return fail(Errc::bad_input, "Bad input."); return 42; }
//   auto r = parse(...); if (!r) return fail(r.error());   // passed on with its category
//   log(r.error().message);

#include <cassert>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace vellumo {

// What kind of failure it is. The Private host turns a category into its
// HTTP status in one place (api/route_types.cpp); elsewhere only the message
// travels on (a native command's rejection is its message).
enum class Errc {
  failed,       // an operation failed; nothing the caller sent can mend it
  bad_input,    // the request or an argument is malformed or lacks a part
  refused,      // the caller may not do this: an unknown device, a wrong password, another machine
  not_found,
  conflict,     // the present state does not allow it (the host is not set up yet)
  unsupported,  // a kind of content that is not accepted
  too_large,
  too_many,     // the caller must wait before trying again
  store,        // the private database failed
  disk_full,    // the disk has no room left: nothing was saved
  unavailable,  // the disk or the database cannot be read or written (I/O error, damage, read-only)
};

struct Error {
  Errc category = Errc::failed;
  std::string message;
  // A stable name for callers that branch on the reason, such as the page on
  // "registration_invalid"; empty for most errors.
  std::string code = {};
  // What the system underneath said (SQLite's or the OS's text), for the
  // log, when `message` is a sentence written for the user instead.
  std::string detail = {};

  friend bool operator==(const Error&, const Error&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const Error& error) { return out << error.message; }

inline Error fail(std::string message) { return Error{Errc::failed, std::move(message)}; }
inline Error fail(Errc category, std::string message) { return Error{category, std::move(message)}; }
// Passes an error on unchanged, category included.
inline Error fail(Error error) { return error; }

template <class T>
class [[nodiscard]] Result {
 public:
  using value_type = T;
  using error_type = Error;

  // A value-initialised T, as std::expected has it (asio's co_spawn needs one).
  Result() requires std::is_default_constructible_v<T> : state_(std::in_place_index<0>) {}
  Result(Error e) : state_(std::in_place_index<1>, std::move(e)) {}
  template <class U = T,
            class = std::enable_if_t<std::is_constructible_v<T, U&&> &&
                                     !std::is_same_v<std::decay_t<U>, Error> &&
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

  const Error& error() const& { assert(!has_value()); return std::get<1>(state_); }
  Error&& error() && { assert(!has_value()); return std::get<1>(std::move(state_)); }

 private:
  std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  using value_type = void;
  using error_type = Error;

  Result() = default;
  Result(Error e) : error_(std::move(e)), failed_(true) {}

  bool has_value() const noexcept { return !failed_; }
  explicit operator bool() const noexcept { return has_value(); }

  const Error& error() const& { assert(failed_); return error_; }
  Error&& error() && { assert(failed_); return std::move(error_); }

 private:
  Error error_;
  bool failed_ = false;
};

using Status = Result<void>;

}  // namespace vellumo
