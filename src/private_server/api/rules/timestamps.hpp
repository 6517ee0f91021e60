#pragma once

// The one timestamp form the host writes into records (createdAt, updatedAt,
// pairing times): UTC, RFC 3339, the offset always "+00:00" (never "Z"), and
// the shortest exact fraction of 0, 3, 6 or 9 digits. Texts of this form sort
// as plain text in time order, which the list orderings rely on.
//
//   2026-03-05T09:04:07+00:00
//   2026-03-05T09:04:07.500+00:00
//   2026-03-05T09:04:07.123456700+00:00

#include <chrono>
#include <string>

namespace vellumo::api {

using NanoTime = std::chrono::time_point<std::chrono::system_clock, std::chrono::nanoseconds>;

std::string format_timestamp(NanoTime instant);
std::string now_timestamp();

}  // namespace vellumo::api
