/*
 * Checks the id field before touching the database, so a refused body deletes nothing; a failure
 * from either step goes back as the reply, and success_reply follows only a completed delete.
 */
#include "private_server/api/rules/delete_record.hpp"

#include <string>
#include <variant>

#include "private_server/api/rules/text_rules.hpp"
#include "private_server/database/resource_store.hpp"

namespace vellumo::api {

Reply delete_record_by_field(const RouteContext& context, const Json& body, std::string_view id_field,
                             std::string_view resource_type) {
  auto id = require_field(body, id_field);
  if (!id) return id.error();
  if (auto removed = db::delete_resource(*context.state.database, resource_type, *id);
      !removed) {
    return removed.error();
  }
  return success_reply();
}

}  // namespace vellumo::api
