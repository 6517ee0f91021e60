#pragma once

// Cheque templates: GET (by bank), POST/PUT and DELETE
// /api/app/cheque-templates. Saving and deleting ask for the safety password
// when the host's account record holds a verifier.

#include <string>
#include <variant>

#include "private_server/api/rules/route_types.hpp"

namespace vellumo::api {

// The query's `bankId` (required, exact) selects the templates of that bank.
std::variant<std::string, Refusal> read_bank_id_query(const QueryParams& query);
Reply list_templates(const RouteContext& context, const std::string& bank_id);
// POST and PUT alike: the body replaces the stored template whole.
Reply save_template(const RouteContext& context, const Json& body);
// Removes the template and its override.
Reply delete_template(const RouteContext& context, const Json& body);

}  // namespace vellumo::api
