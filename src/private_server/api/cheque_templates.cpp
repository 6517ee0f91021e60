/*
 * Lists, saves and deletes the templates of a bank. Listing needs no password here, while saving
 * and deleting both pass through password_checked before they touch a template. Those two then
 * work on the Json that check returns, not on the original body.
 */
#include "private_server/api/cheque_templates.hpp"

#include <string>
#include <utility>

#include "private_server/api/rules/asset_urls.hpp"
#include "private_server/api/rules/prepare_record.hpp"
#include "private_server/api/rules/query_values.hpp"
#include "private_server/api/rules/safety_password.hpp"
#include "private_server/api/rules/text_rules.hpp"
#include "private_server/database/resource_store.hpp"

namespace vellumo::api {

namespace {

constexpr const char* TEMPLATE = "template";

// The host's account record for the safety-password check, or the 500.
Result<Json> password_checked(const RouteContext& context, const Json& body) {
  auto account = db::read_host_account(*context.state.database);
  if (!account) return account.error();
  // The account is read afresh for each call, and a failed read ends the request before the
  // password is looked at.
  return verify_safety_password(*account, body);
}

}  // namespace

std::variant<std::string, Refusal> read_bank_id_query(const QueryParams& query) {
  return read_required_text_param(query, "bankId");
}

Reply list_templates(const RouteContext& context, const std::string& bank_id) {
  auto templates = db::list_resources(*context.state.database, TEMPLATE, bank_id);
  if (!templates) return templates.error();
  Json list(std::move(*templates));
  // Changes only the loaded copies in the answer; nothing is written back to the store.
  rewrite_asset_urls(list, context.headers);
  return Json{{"templates", std::move(list)}};
}

Reply save_template(const RouteContext& context, const Json& body) {
  auto checked = password_checked(context, body);
  if (!checked) return checked.error();
  Json& request = *checked;
  // An edit names the template by templateId; it becomes the id unless the
  // body brings one of its own.
  if (auto edited = request.find("templateId"); edited != request.end() && !request.contains("id")) {
    // The copy is made before the insert, which could otherwise move the member that edited points
    // at. With templateId "t1" and no id, the id becomes "t1"; an id of "t2" would stay.
    request["id"] = Json(*edited);
  }
  auto prepared = prepare_record(std::move(request), "id", "user");
  if (!prepared) return prepared.error();
  Json& record = *prepared;
  // Required before the save, because the template is stored under this bank id; a refusal here
  // leaves the store unchanged.
  auto bank_id = require_field(record, "bankId");
  if (!bank_id) return bank_id.error();

  // Copied out, since record is moved into the answer below.
  const std::string id = record["id"].get<std::string>();
  if (auto saved = db::save_resource(*context.state.database, TEMPLATE, id, *bank_id, record);
      !saved) {
    return saved.error();
  }
  return Json{{"template", std::move(record)}};
}

Reply delete_template(const RouteContext& context, const Json& body) {
  // The password comes first: a wrong one is refused before the id is read.
  auto checked = password_checked(context, body);
  if (!checked) return checked.error();
  auto template_id = require_field(*checked, "templateId");
  if (!template_id) return template_id.error();
  if (auto removed = db::delete_template_cascade(*context.state.database, *template_id);
      !removed) {
    return removed.error();
  }
  return success_reply();
}

}  // namespace vellumo::api
