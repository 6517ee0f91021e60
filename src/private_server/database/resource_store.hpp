#pragma once

// The one storage interface of the Private host. Every record is a JSON value
// stored whole as one row of private_resources, found by (type, id) and
// optionally grouped under a parent id. The store moves JSON; it knows
// nothing of the records' insides.
//
// Every write takes the handle's lock once, does all its database work
// under it and releases it before returning; reads (get_resource,
// list_resources, read_host_account) run on a reader instead and see the
// last committed state; parsing of read results happens after the
// connection is given back, serialisation of an account before the lock.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/result.hpp"
#include "private_server/database/private_database.hpp"

namespace vellumo::db {

using Json = nlohmann::json;

// One record of a catalog hand-over.
struct CatalogRow {
  std::string resource_type;
  std::string id;
  Json record;
  std::optional<std::string> parent_id;
};

// The eleven resource types, in the order of the table's CHECK constraint.
const std::vector<std::string_view>& resource_types();
bool is_resource_type(std::string_view type);

Result<std::optional<Json>> get_resource(PrivateDatabase& db, std::string_view type, std::string_view id);
Result<std::vector<Json>> list_resources(PrivateDatabase& db, std::string_view type,
                                         std::optional<std::string_view> parent_id = std::nullopt);
Status save_resource(PrivateDatabase& db, std::string_view type, std::string_view id,
                     std::optional<std::string_view> parent_id, const Json& record);
Status delete_resource(PrivateDatabase& db, std::string_view type, std::string_view id);
Status delete_bank_cascade(PrivateDatabase& db, std::string_view bank_id);
Status delete_template_cascade(PrivateDatabase& db, std::string_view template_id);
// The stored account row, read and parsed at each call.
Result<std::optional<Json>> read_host_account(PrivateDatabase& db);
// The account as held in memory (host_account_copy.hpp): read from the store
// the first time only, then as the handle's own writes left it. For the
// guards, which need it on every request.
Result<HostAccount> current_host_account(PrivateDatabase& db);
// Both writes of the account replace the copy in memory once stored.
Status write_host_account(PrivateDatabase& db, const Json& account);
Status store_catalog_import(PrivateDatabase& db, const Json& account, const std::vector<CatalogRow>& rows);
// The schema version, read on the health reader; a disk or file fault
// noted by an operation (PrivateDatabase::fault) answers that fault.
Result<std::int64_t> check_database_health(PrivateDatabase& db);

}  // namespace vellumo::db
