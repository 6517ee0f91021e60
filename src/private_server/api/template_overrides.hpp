#pragma once

// Template overrides: GET, PUT and DELETE /api/app/template-overrides. An
// override is stored whole under its template's id and never merged with
// the template here; the page lays it over the template.

#include <string>
#include <variant>

#include "private_server/api/rules/route_types.hpp"

namespace vellumo::api {

// {"override": the stored override, or null}. The query's `templateId` is
// required and matched exactly.
std::variant<std::string, Refusal> read_template_id_query(const QueryParams& query);
Reply get_template_override(const RouteContext& context, const std::string& template_id);
Reply save_template_override(const RouteContext& context, const Json& body);
Reply delete_template_override(const RouteContext& context, const Json& body);

}  // namespace vellumo::api
