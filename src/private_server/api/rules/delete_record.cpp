#include "private_server/api/rules/delete_record.hpp"

#include <string>
#include <variant>

#include "private_server/api/rules/require_workstation.hpp"
#include "private_server/api/rules/text_rules.hpp"
#include "private_server/database/resource_store.hpp"

namespace vellumo::api {

Reply delete_record_by_field(const RouteContext& context, const Json& body, std::string_view id_field,
                             std::string_view resource_type) {
  auto guard = require_workstation(context);
  if (auto* e = std::get_if<ApiError>(&guard)) return *e;

  auto id = require_field(body, id_field);
  if (auto* e = std::get_if<ApiError>(&id)) return *e;
  if (auto removed = db::delete_resource(*context.state.database, resource_type, std::get<std::string>(id));
      !removed) {
    return error_response(500, removed.error().message);
  }
  return success_reply();
}

}  // namespace vellumo::api
