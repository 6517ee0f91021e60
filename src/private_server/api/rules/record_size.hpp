#pragma once

// Checks of a large request body that tell, before the route queues on the
// store's owner, that what it would store is over the store's record cap
// (database/store_steps.hpp). They answer the store's own refusal, so a
// client sees the same 413 either way; the store still checks every record.
// Serialising a 10 MiB body takes tens of milliseconds, which every other
// store task, the host's own workstation's included, would wait behind.

#include <initializer_list>
#include <optional>
#include <string_view>

#include "private_server/api/rules/route_types.hpp"

namespace vellumo::api {

// For a body stored as one record: its compact JSON more than
// RECORD_SLACK_BYTES over the cap. A route adds an id, two times and a source
// to the body and may take out an id key or the safety password, which
// never come near that slack.
inline constexpr std::size_t RECORD_SLACK_BYTES = 64 * 1024;
std::optional<Reply> refuse_oversized_record(const Json& body);

// For a body whose texts under `keys` are copied into a stored record: those
// texts together over the cap.
std::optional<Reply> refuse_oversized_texts(const Json& body, std::initializer_list<std::string_view> keys);

}  // namespace vellumo::api
