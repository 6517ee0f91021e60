#pragma once

// Readies a request body for storing: its id, its two timestamps and, for
// records the user made, its source. Nothing else in the body is looked at;
// a save replaces the stored record whole.

#include <optional>
#include <string_view>

#include "private_server/api/rules/route_types.hpp"

namespace vellumo::api {

// 400 "A JSON object is required." when the body is not an object. Otherwise:
// - the id key keeps a non-blank text, else gets a new version-4 UUID;
// - createdAt is kept when the key is present at all (even null), else set;
// - updatedAt is always set (the same instant as a new createdAt);
// - source, when given, replaces whatever the body holds.
// The caller reads the id back from the id key.
Result<Json> prepare_record(Json body, std::string_view id_key, std::optional<std::string_view> source);

}  // namespace vellumo::api
