#pragma once

// The start-up probe (GET /api/app/validate) and the company profile
// (PUT /api/app/account), and how every answered `registration` is made
// ready for the asking machine.

#include <optional>

#include "private_server/api/rules/route_types.hpp"

namespace vellumo::api {

// A registration as answered: the host's current companyName,
// companyAddress and companyLogoUrl laid over it (each removed when the
// host's record lacks it; a workstation's stored copy is from its pairing
// and would otherwise show an old profile), then its asset URLs pointed at
// the address the request came by (a logo uploaded on the host would
// otherwise send a workstation to its own loopback). Nothing is stored.
void prepare_registration_answer(Json& registration, const std::optional<Json>& host_account, const Headers& headers);

// {"valid": true, "registration": the asking device's record}.
Reply validate_workstation(const RouteContext& context);

// Patches companyAddress and companyLogoUrl of the host's own record (and
// of the answered record of the caller); 409 before the host is set up.
Reply update_company_profile(const RouteContext& context, const Json& body);

}  // namespace vellumo::api
