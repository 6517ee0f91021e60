/*
 * Lists, saves and deletes chequebook records, which are kept as JSON in the resource store under
 * one type name. A save turns its own copy of the body into a record, checks the required fields
 * and only then writes, so a refused body stores nothing. The answer to a save carries the record
 * that was written.
 */
#include "private_server/api/chequebooks.hpp"

#include <string>
#include <utility>

#include "private_server/api/rules/asset_urls.hpp"
#include "private_server/api/rules/delete_record.hpp"
#include "private_server/api/rules/prepare_record.hpp"
#include "private_server/api/rules/text_rules.hpp"
#include "private_server/database/resource_store.hpp"

namespace vellumo::api {

namespace {

constexpr const char* CHEQUEBOOK = "chequebook";

}  // namespace

Reply list_chequebooks(const RouteContext& context) {
  auto chequebooks = db::list_resources(*context.state.database, CHEQUEBOOK);
  if (!chequebooks) return chequebooks.error();
  Json list(std::move(*chequebooks));
  rewrite_asset_urls(list, context.headers);
  return Json{{"chequebooks", std::move(list)}};
}

Reply save_chequebook(const RouteContext& context, const Json& body) {
  Json request = body;
  // An edit names the chequebook by chequebookId, which wins over any id the
  // body carries; a blank one leaves prepare_record to make a new id.
  if (request.is_object()) {
    // A chequebookId that is not a text is passed over, and the body's own id, if any, stands.
    if (auto edited = request.find("chequebookId"); edited != request.end() && edited->is_string()) {
      request["id"] = Json(*edited);
    }
  }
  auto prepared = prepare_record(std::move(request), "id", std::nullopt);
  if (!prepared) return prepared.error();
  Json& record = *prepared;
  auto bank_id = require_field(record, "bankId");
  if (!bank_id) return bank_id.error();
  auto template_id = require_field(record, "templateId");
  if (!template_id) return template_id.error();

  const std::string id = record["id"].get<std::string>();
  // The empty fourth argument is the parent: a general cheque passes its chequebook's id there, a
  // chequebook has none.
  if (auto saved = db::save_resource(*context.state.database, CHEQUEBOOK, id, std::nullopt, record); !saved) {
    return saved.error();
  }
  return Json{{"chequebook", std::move(record)}};
}

Reply delete_chequebook(const RouteContext& context, const Json& body) {
  return delete_record_by_field(context, body, "chequebookId", CHEQUEBOOK);
}

}  // namespace vellumo::api
