#pragma once

// get_machine_id on Linux. The raw /etc/machine-id must not leave the machine
// (machine-id(5)), yet the page sends our answer to servers as X-Device-Id;
// so we answer an application-specific id derived from it, the scheme of
// systemd's sd_id128_get_machine_app_specific: HMAC-SHA-256 keyed by the
// machine id over a fixed application key, first 16 bytes, marked as a UUID
// version 4, written as 32 lower-case hex digits.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"

namespace vellumo::platform {

using Id128 = std::array<std::uint8_t, 16>;

// Fixed for ever: changing it changes every workstation's device id, and
// paired workstations are known to their host by it.
inline constexpr Id128 MACHINE_ID_APP_KEY = {0xd1, 0xa5, 0x21, 0x69, 0x90, 0xcb, 0x4e, 0x37,
                                             0x8f, 0xbe, 0xaf, 0x62, 0xa8, 0xbd, 0xef, 0x6c};

// "linux-" + app-specific id of `machine` for `app`.
std::string app_specific_machine_id(const Id128& machine, const Id128& app);

// The 32 hex digits of a machine-id file (a trailing newline allowed).
Result<Id128> parse_machine_id(std::string_view content);

// The first of `candidates` that exists and is initialised gives the id; an
// empty or "uninitialized" file (first boot) passes on to the next.
Result<std::string> machine_id_from_files(const std::vector<std::filesystem::path>& candidates);

}  // namespace vellumo::platform
