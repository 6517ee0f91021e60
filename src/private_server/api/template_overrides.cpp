/*
 * Reads, saves and deletes one stored record per template, all under the same resource kind and
 * keyed by templateId. Store and validation errors are passed on as the reply. Reading and saving
 * both answer with the record under "override".
 */
#include "private_server/api/template_overrides.hpp"

#include <string>
#include <utility>

#include "private_server/api/rules/delete_record.hpp"
#include "private_server/api/rules/prepare_record.hpp"
#include "private_server/api/rules/query_values.hpp"
#include "private_server/api/rules/text_rules.hpp"
#include "private_server/database/resource_store.hpp"

namespace vellumo::api {

namespace {

constexpr const char* OVERRIDE = "template-override";

}  // namespace

std::variant<std::string, Refusal> read_template_id_query(const QueryParams& query) {
  return read_required_text_param(query, "templateId");
}

Reply get_template_override(const RouteContext& context, const std::string& template_id) {
  auto stored = db::get_resource(*context.state.database, OVERRIDE, template_id);
  if (!stored) return stored.error();
  Json answer = Json::object();
  // Two levels: a failed read has already returned above, while a read that finds nothing is a
  // normal answer with null.
  answer["override"] = *stored ? std::move(**stored) : Json(nullptr);
  return answer;
}

Reply save_template_override(const RouteContext& context, const Json& body) {
  auto prepared = prepare_record(body, "templateId", std::nullopt);
  if (!prepared) return prepared.error();
  Json& record = *prepared;
  // The id is copied out because the record itself is moved into the answer after the save, which
  // must come first. This line relies on prepare_record leaving templateId as a text.
  const std::string id = record["templateId"].get<std::string>();
  if (auto saved = db::save_resource(*context.state.database, OVERRIDE, id, std::nullopt, record); !saved) {
    return saved.error();
  }
  return Json{{"override", std::move(record)}};
}

Reply delete_template_override(const RouteContext& context, const Json& body) {
  return delete_record_by_field(context, body, "templateId", OVERRIDE);
}

}  // namespace vellumo::api
