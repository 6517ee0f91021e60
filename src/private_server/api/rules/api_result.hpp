#pragma once

// What a shared rule answers when it can refuse the request: its value, or
// the ApiError the route body answers unchanged. A plain variant, so that a
// body returning Reply can pass the error on without a conversion:
//
//   auto name = require_field(body, "name");
//   if (auto* e = std::get_if<ApiError>(&name)) return *e;
//   const std::string& text = std::get<std::string>(name);

#include <variant>

#include "private_server/api/rules/route_types.hpp"

namespace vellumo::api {

template <class T>
using ApiResult = std::variant<T, ApiError>;

}  // namespace vellumo::api
