#pragma once

// Banks: GET, POST, PUT and DELETE /api/app/banks. User banks are made and
// edited here; catalog banks arrive through the catalog import and may be
// deleted but not edited.

#include "private_server/api/rules/route_types.hpp"

namespace vellumo::api {

// Every bank, most recently saved first, with its asset URLs pointed at the
// asking host and its `templateCount` and `customTemplateCount` counted from
// the stored templates (the stored counts are never maintained).
Reply list_banks(const RouteContext& context);
Reply create_bank(const RouteContext& context, const Json& body);
// Takes only name, description, logoUrl and logoKey; refuses catalog banks.
Reply update_bank(const RouteContext& context, const Json& body);
// Removes the bank with its templates and their overrides. A bank that has
// templates needs the safety password when the host holds a verifier.
Reply delete_bank(const RouteContext& context, const Json& body);

}  // namespace vellumo::api
