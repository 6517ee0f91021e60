#include "private_server/api/payees.hpp"

#include <utility>

#include "private_server/api/rules/delete_record.hpp"
#include "private_server/api/rules/prepare_record.hpp"
#include "private_server/api/rules/text_rules.hpp"
#include "private_server/api/rules/text_search.hpp"
#include "private_server/database/checked_saves.hpp"
#include "private_server/database/resource_store.hpp"

namespace vellumo::api {

namespace {

constexpr const char* PAYEE = "payee";

// Whether a stored payee other than `id` already has the name of `key`.
auto name_clash(const std::string& id, const std::string& key) {
  return [&id, &key](const Json& stored) {
    if (!stored.is_object()) return false;
    auto own = stored.find("id");
    if (own != stored.end() && own->is_string() && own->get_ref<const std::string&>() == id) return false;
    auto other = stored.find("name");
    if (other == stored.end() || !other->is_string()) return false;
    return payee_name_key(other->get_ref<const std::string&>()) == key;
  };
}

}  // namespace

std::string payee_name_key(std::string_view name) {
  return lower_case(trim_white_space(name));
}

Reply list_payees(const RouteContext& context) {
  auto payees = db::list_resources(*context.state.database, PAYEE);
  if (!payees) return payees.error();
  Json list = Json::array();
  for (Json& payee : *payees) list.push_back(std::move(payee));
  return Json{{"payees", std::move(list)}};
}

Reply create_payee(const RouteContext& context, const Json& body) {
  auto prepared = prepare_record(body, "id", std::nullopt);
  if (!prepared) return prepared.error();
  Json& record = *prepared;
  auto name = require_field(record, "name");
  if (!name) return name.error();

  const std::string id = record["id"].get<std::string>();
  const std::string wanted = payee_name_key(*name);

  // A create is refused as a rename is: a second payee of one name (letter
  // case aside) would make every picker offer two of it.
  auto saved = db::save_resource_unless_clash(*context.state.database, PAYEE, id, std::nullopt, record,
                                              name_clash(id, wanted));
  if (!saved) return saved.error();
  if (!*saved) return Json{{"payee", nullptr}};
  return Json{{"payee", std::move(record)}};
}

Reply update_payee(const RouteContext& context, const Json& body) {
  auto payee_id = require_field(body, "payeeId");
  if (!payee_id) return payee_id.error();
  auto name = require_field(body, "name");
  if (!name) return name.error();
  const std::string& id = *payee_id;
  const std::string wanted = payee_name_key(*name);

  // The body alone becomes the record: nothing is merged from the stored
  // payee, so a key the page left out is gone after the update.
  Json record = body;
  record.erase("payeeId");
  record["id"] = id;
  auto prepared = prepare_record(std::move(record), "id", std::nullopt);
  if (!prepared) return prepared.error();
  Json& ready = *prepared;

  // The duplicate test and the save share one hold of the lock, so two
  // renames to one name cannot both pass it.
  auto saved =
      db::save_resource_unless_clash(*context.state.database, PAYEE, id, std::nullopt, ready, name_clash(id, wanted));
  if (!saved) return saved.error();
  if (!*saved) return Json{{"payee", nullptr}};
  return Json{{"payee", std::move(ready)}};
}

Reply delete_payee(const RouteContext& context, const Json& body) {
  return delete_record_by_field(context, body, "payeeId", PAYEE);
}

}  // namespace vellumo::api
