#pragma once

// Pairing of workstations: POST /api/private/pair (no device header; the
// pairing code shown on the host's screen instead) and GET
// /api/private/pairing-code, which shows that code to the host's own page.

#include "private_server/api/rules/route_types.hpp"

namespace vellumo::api {

// deviceId required (400), then 409 before the host is set up, then the
// pairing code (403 pairing_code_invalid, nothing stored); stores the host's
// record with the device's fields as the workstation's record.
Reply pair_workstation(const RouteContext& context, const Json& body);

// {"code": "123456"}; only the host's own device over loopback may ask
// (Access::host_device).
Reply pairing_code(const RouteContext& context);

}  // namespace vellumo::api
