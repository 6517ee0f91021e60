#pragma once

// The office's payee directory: GET, POST, PUT and DELETE /api/app/payees.
// Payees are stored whole; the host's one rule beyond the required texts is
// that a create or a rename may not take a name another payee already has
// (compared after trimming and full Unicode lower-casing, inner blanks as
// they are).

#include <string>
#include <string_view>

#include "private_server/api/rules/route_types.hpp"

namespace vellumo::api {

// The key two payee names are compared by: White_Space trimmed at both ends,
// then the root locale's full lower-case mapping (so "ΟΔΟΣ" gives "οδος").
std::string payee_name_key(std::string_view name);

Reply list_payees(const RouteContext& context);
// Both answer {"payee": null} when another payee already has the name, and
// store nothing.
Reply create_payee(const RouteContext& context, const Json& body);
Reply update_payee(const RouteContext& context, const Json& body);
Reply delete_payee(const RouteContext& context, const Json& body);

}  // namespace vellumo::api
