#pragma once

// The shared catalog on the Private host: whether a catalog image already
// has its copy here (GET /api/private/catalog-asset), whether the catalog
// is ready (GET /api/private/catalog-status), and the hand-over of the
// host's own account record and the catalog (POST
// /api/private/catalog-import), which only the host's own machine may make.

#include <functional>
#include <string_view>

#include "private_server/api/rules/route_types.hpp"
#include "private_server/router.hpp"

namespace vellumo::api {

// {"ready": true} when at least one bank and one template are stored and
// every image a bank or template names by key is a file of the assets
// directory.
Reply catalog_readiness(const RouteContext& context);

// The query's `key` is read before the guard (400 plain text when absent
// or repeated); {"found": false} or {"found": true, "upload": {key, url}}.
Reply lookup_catalog_asset(const RouteContext& context, const QueryParams& query);

// Host headers of a request made on this machine: a 127.0.0.0/8 literal,
// [::1] or localhost (any case), each with an optional port.
bool is_loopback_host_header(std::string_view host);

// The import route: refuses with 403 (no code) a request whose socket peer
// is not a loopback address, whose Origin is present and not allowed, or
// whose Host is not a loopback name, before anything is read or stored.
using OriginRule = std::function<bool(std::string_view origin)>;
server::JsonRoute catalog_import_route(OriginRule is_allowed_origin);

// The import itself: stores the account record (`registration`, else the
// whole body) and the banks and templates in one transaction.
Reply import_catalog(const RouteContext& context, const Json& body);

}  // namespace vellumo::api
