#include "private_server/api/catalog.hpp"

#include <optional>
#include <string>
#include <vector>

#include <boost/asio/ip/address.hpp>

#include "private_server/api/rules/asset_files.hpp"
#include "private_server/api/rules/asset_urls.hpp"
#include "private_server/api/rules/query_values.hpp"
#include "private_server/api/rules/require_workstation.hpp"
#include "private_server/api/rules/text_rules.hpp"
#include "private_server/api/uploads.hpp"
#include "private_server/database/resource_store.hpp"

namespace vellumo::api {

namespace {

constexpr const char* NOT_LOCAL = "The catalog import is accepted only on the machine that runs the Private host.";

bool is_port(std::string_view text) {
  if (text.empty() || text.size() > 5) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool iequals_ascii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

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
  auto guard = require_workstation(context);
  if (!guard) return guard.error();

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

Reply lookup_catalog_asset(const RouteContext& context, const QueryParams& query) {
  auto key = read_required_text_param(query, "key");
  if (auto* refusal = std::get_if<Refusal>(&key)) return *refusal;
  const std::string& catalog_key = std::get<std::string>(key);

  auto guard = require_workstation(context);
  if (!guard) return guard.error();
  if (!is_valid_catalog_key(catalog_key)) return fail(Errc::bad_input, "Invalid catalog asset key.");

  auto stored = db::get_resource(*context.state.database, "catalog-asset", catalog_key);
  if (!stored) return stored.error();
  if (*stored) {
    auto asset_key = string_member(**stored, "key");
    if (asset_key && is_valid_asset_key(*asset_key) && is_regular_asset(context.state.assets_dir, *asset_key)) {
      return Json{{"found", true}, {"upload", {{"key", *asset_key}, {"url", asset_url(context.headers, *asset_key)}}}};
    }
  }
  return Json{{"found", false}};
}

bool is_loopback_host_header(std::string_view host) {
  std::string_view name = host;
  if (!host.empty() && host.front() == '[') {
    auto close = host.find(']');
    if (close == std::string_view::npos) return false;
    std::string_view rest = host.substr(close + 1);
    if (!rest.empty() && !(rest.front() == ':' && is_port(rest.substr(1)))) return false;
    boost::system::error_code ec;
    auto address = boost::asio::ip::make_address_v6(std::string(host.substr(1, close - 1)), ec);
    return !ec && address.is_loopback();
  }
  if (auto colon = host.rfind(':'); colon != std::string_view::npos) {
    if (!is_port(host.substr(colon + 1))) return false;
    name = host.substr(0, colon);
  }
  if (iequals_ascii(name, "localhost")) return true;
  boost::system::error_code ec;
  auto address = boost::asio::ip::make_address_v4(std::string(name), ec);
  return !ec && address.is_loopback();
}

server::JsonRoute catalog_import_route(OriginRule is_allowed_origin) {
  return [is_allowed_origin = std::move(is_allowed_origin)](const RouteContext& context, const Json& body) -> Reply {
    // Only the socket's peer counts: no forwarding header is believed. The
    // Origin and Host checks keep a web page in a browser on this machine
    // (which also connects from loopback) from provisioning the host.
    if (!is_loopback_peer(context.peer)) return fail(Errc::refused, NOT_LOCAL);
    if (auto origin = context.headers.first("origin"); origin && !is_allowed_origin(*origin)) {
      return fail(Errc::refused, NOT_LOCAL);
    }
    auto host = context.headers.first("host");
    if (!host || !is_loopback_host_header(*host)) return fail(Errc::refused, NOT_LOCAL);
    return import_catalog(context, body);
  };
}

Reply import_catalog(const RouteContext& context, const Json& body) {
  const Json* account = &body;
  if (body.is_object()) {
    if (auto found = body.find("registration"); found != body.end()) account = &*found;
  }
  if (auto device = require_field(*account, "deviceId"); !device) return device.error();

  std::vector<db::CatalogRow> rows;
  auto add_rows = [&](std::string_view list_key, const char* type, bool with_parent) {
    if (!body.is_object()) return;
    auto list = body.find(list_key);
    if (list == body.end() || !list->is_array()) return;
    for (const Json& element : *list) {
      auto id = string_member(element, "id");
      if (!id) continue;
      std::optional<std::string> parent;
      if (with_parent) parent = string_member(element, "bankId");
      rows.push_back(db::CatalogRow{type, std::move(*id), element, std::move(parent)});
    }
  };
  add_rows("banks", "bank", false);
  add_rows("templates", "template", true);

  if (auto stored = db::store_catalog_import(*context.state.database, *account, rows); !stored) {
    return stored.error();
  }
  return Json{{"registration", *account}};
}

}  // namespace vellumo::api
