/*
 * Answers whether the catalog and its images are present on this host, and stores an imported
 * catalog. The two read routes combine stored records with the files in the assets directory, so a
 * record whose file is gone does not count as present. The import checks the account record first,
 * then flattens banks and templates into rows and passes everything to the store in a single call.
 */
#include "private_server/api/catalog.hpp"

#include <optional>
#include <string>
#include <vector>

#include "private_server/api/rules/asset_files.hpp"
#include "private_server/api/rules/asset_urls.hpp"
#include "private_server/api/rules/query_values.hpp"
#include "private_server/api/rules/text_rules.hpp"
#include "private_server/api/uploads.hpp"
#include "private_server/database/resource_store.hpp"

namespace vellumo::api {

namespace {

// True for an empty list, which is why catalog_readiness tests for empty banks and templates
// separately. The first absent asset ends the scan.
bool all_pass(const std::filesystem::path& dir, const std::vector<Json>& records,
              std::initializer_list<std::pair<std::string_view, std::string_view>> fields) {
  for (const Json& record : records) {
    for (const auto& [key_field, url_field] : fields) {
      if (!asset_is_present(dir, record, key_field, url_field)) return false;
    }
  }
  return true;
}

std::optional<std::string> string_member(const Json& value, std::string_view key) {
  if (!value.is_object()) return std::nullopt;
  auto found = value.find(key);
  if (found == value.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

}  // namespace

Reply catalog_readiness(const RouteContext& context) {
  auto& database = *context.state.database;
  auto banks = db::list_resources(database, "bank");
  if (!banks) return banks.error();
  auto templates = db::list_resources(database, "template");
  if (!templates) return templates.error();

  const auto& dir = context.state.assets_dir;
  const bool ready = !banks->empty() && !templates->empty() && all_pass(dir, *banks, {{"logoKey", "logoUrl"}}) &&
                     all_pass(dir, *templates, {{"imageKey", "imageUrl"}, {"originalImageKey", "originalImageUrl"}});
  return Json{{"ready", ready}};
}

std::variant<std::string, Refusal> read_asset_key_query(const QueryParams& query) {
  return read_required_text_param(query, "key");
}

Reply lookup_catalog_asset(const RouteContext& context, const std::string& catalog_key) {
  if (!is_valid_catalog_key(catalog_key)) return fail(Errc::bad_input, "Invalid catalog asset key.");

  auto stored = db::get_resource(*context.state.database, "catalog-asset", catalog_key);
  if (!stored) return stored.error();
  if (*stored) {
    auto asset_key = string_member(**stored, "key");
    // A stored record alone is not enough: its key must be well formed and its file served,
    // otherwise the answer is found false, just as for an unknown key.
    if (asset_key && is_valid_asset_key(*asset_key) && is_served_asset(context.state.assets_dir, *asset_key)) {
      return Json{{"found", true}, {"upload", {{"key", *asset_key}, {"url", asset_url(context.headers, *asset_key)}}}};
    }
  }
  return Json{{"found", false}};
}

Reply import_catalog(const RouteContext& context, const Json& body) {
  // Points into body and copies nothing, so it is valid only while body lives.
  const Json* account = &body;
  if (body.is_object()) {
    if (auto found = body.find("registration"); found != body.end()) account = &*found;
  }
  // Checked before any row is gathered, so an import without a device id stores nothing.
  if (auto device = require_field(*account, "deviceId"); !device) return device.error();

  std::vector<db::CatalogRow> rows;
  auto add_rows = [&](std::string_view list_key, const char* type, bool with_parent) {
    if (!body.is_object()) return;
    auto list = body.find(list_key);
    if (list == body.end() || !list->is_array()) return;
    for (const Json& element : *list) {
      auto id = string_member(element, "id");
      // Elements without a text id are dropped silently: banks [{"id":"a"},{"id":5}] yield one
      // row.
      if (!id) continue;
      std::optional<std::string> parent;
      // A template without a text bankId is still imported, with no parent.
      if (with_parent) parent = string_member(element, "bankId");
      rows.push_back(db::CatalogRow{type, std::move(*id), element, std::move(parent)});
    }
  };
  add_rows("banks", "bank", false);
  add_rows("templates", "template", true);

  if (auto stored = db::store_catalog_import(*context.state.database, *account, rows); !stored) {
    return stored.error();
  }
  // Without a registration member this echoes the whole body, since account still points at it.
  return Json{{"registration", *account}};
}

}  // namespace vellumo::api
