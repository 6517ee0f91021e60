#pragma once

// The shared catalog on the Private host: whether a catalog image already
// has its copy here (GET /api/private/catalog-asset), whether the catalog
// is ready (GET /api/private/catalog-status), and the hand-over of the
// host's own account record and the catalog (POST
// /api/private/catalog-import), which only the host's own machine may make.

#include <string>
#include <variant>

#include "private_server/api/rules/route_types.hpp"

namespace vellumo::api {

// {"ready": true} when at least one bank and one template are stored and
// every image a bank or template names by key is a file of the assets
// directory.
Reply catalog_readiness(const RouteContext& context);

// The query's `key`, read before the guard (400 plain text when absent or
// repeated).
std::variant<std::string, Refusal> read_asset_key_query(const QueryParams& query);
// {"found": false} or {"found": true, "upload": {key, url}}.
Reply lookup_catalog_asset(const RouteContext& context, const std::string& catalog_key);

// The import, which only the host's own machine may make
// (Access::host_machine): stores the account record (`registration`, else
// the whole body) and the banks and templates in one transaction.
Reply import_catalog(const RouteContext& context, const Json& body);

}  // namespace vellumo::api
