#pragma once

// The delete route shared by the resources whose delete removes one record
// and nothing that hangs on it: the id field of the body, the delete (which
// succeeds whether or not the record existed), SuccessReply.

#include <string_view>

#include "private_server/api/rules/route_types.hpp"

namespace vellumo::api {

Reply delete_record_by_field(const RouteContext& context, const Json& body, std::string_view id_field,
                             std::string_view resource_type);

}  // namespace vellumo::api
