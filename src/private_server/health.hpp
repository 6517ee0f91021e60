#pragma once

#include "private_server/api/rules/route_types.hpp"

namespace vellumo::server {

// GET /health and /api/private/health: unguarded; the store's schema version
// and the whole seconds since the host started, keys in a fixed order.
// A failing store answers 503 with its text in plain text: a failure must
// not carry a success status to monitors that look at the status alone.
api::Reply handle_health(const api::RouteContext& context);

}  // namespace vellumo::server
