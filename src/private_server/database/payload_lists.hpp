#pragma once

// The stored texts of a resource type, unparsed, for lists that look at a
// few keys of every record but answer only a page of them: parsing each
// payload whole was measured to dominate such a list (resource_store.hpp's
// list_resources parses every row into a full JSON value).

#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "private_server/database/private_database.hpp"

namespace vellumo::db {

// Every live row's payload_json of the type, in list_resources' order (most
// recently updated first, the later insert first within one millisecond).
Result<std::vector<std::string>> list_resource_texts(PrivateDatabase& db, std::string_view type);

}  // namespace vellumo::db
