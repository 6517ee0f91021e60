#include "private_server/api/banks.hpp"

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "private_server/api/rules/asset_urls.hpp"
#include "private_server/api/rules/prepare_record.hpp"
#include "private_server/api/rules/safety_password.hpp"
#include "private_server/api/rules/text_rules.hpp"
#include "private_server/api/rules/timestamps.hpp"
#include "private_server/database/checked_saves.hpp"
#include "private_server/database/resource_store.hpp"

namespace vellumo::api {

namespace {

constexpr const char* BANK = "bank";

bool is_user_bank(const Json& stored) {
  if (!stored.is_object()) return false;
  auto source = stored.find("source");
  return source != stored.end() && source->is_string() && source->get_ref<const std::string&>() == "user";
}

}  // namespace

Reply list_banks(const RouteContext& context) {
  auto banks = db::list_resources(*context.state.database, BANK);
  if (!banks) return banks.error();
  // Nothing keeps the stored counts up to date (a new bank stores 0 for
  // good), and the page hides a catalog bank whose count is 0 from the
  // user's banks, so the answer carries the counts of the templates stored
  // now. The stored records keep what they hold.
  auto counts = db::count_templates_by_bank(*context.state.database);
  if (!counts) return counts.error();

  Json list = Json::array();
  for (Json& bank : *banks) {
    if (bank.is_object()) {
      db::TemplateCounts found;
      if (auto id = bank.find("id"); id != bank.end() && id->is_string()) {
        if (auto entry = counts->find(id->get_ref<const std::string&>()); entry != counts->end()) found = entry->second;
      }
      bank["templateCount"] = found.all;
      bank["customTemplateCount"] = found.user;
    }
    rewrite_asset_urls(bank, context.headers);
    list.push_back(std::move(bank));
  }
  return Json{{"banks", std::move(list)}};
}

Reply create_bank(const RouteContext& context, const Json& body) {
  if (!body.is_object()) return fail(Errc::bad_input, "A JSON object is required.");
  Json bank = body;
  bank["active"] = true;
  bank["isUserBank"] = true;
  bank["templateCount"] = 0;
  bank["customTemplateCount"] = 0;
  if (!bank.contains("sortOrder")) bank["sortOrder"] = 0;
  auto prepared = prepare_record(std::move(bank), "id", "user");
  if (!prepared) return prepared.error();
  Json& record = *prepared;

  const std::string id = record["id"].get<std::string>();
  if (auto saved = db::save_resource(*context.state.database, BANK, id, std::nullopt, record); !saved) {
    return saved.error();
  }
  return Json{{"bank", std::move(record)}};
}

Reply update_bank(const RouteContext& context, const Json& body) {
  auto id = require_field(body, "id");
  if (!id) return id.error();

  static constexpr std::array<const char*, 4> editable = {"name", "description", "logoUrl", "logoKey"};
  const std::string now = now_timestamp();
  std::optional<Json> merged;
  // Read, catalog check and save under one hold of the lock: a delete of the
  // bank cannot fall between them and see the bank stored again.
  auto outcome = db::edit_resource(*context.state.database, BANK, *id, std::nullopt,
                                   [&](Json stored) -> std::optional<Json> {
                                     if (!is_user_bank(stored)) return std::nullopt;
                                     for (const char* key : editable) {
                                       if (auto given = body.find(key); given != body.end()) stored[key] = *given;
                                     }
                                     stored["updatedAt"] = now;
                                     merged = stored;
                                     return stored;
                                   });
  if (!outcome) return outcome.error();
  switch (*outcome) {
    case db::EditOutcome::missing:
      return fail(Errc::not_found, "Bank not found.");
    case db::EditOutcome::declined:
      return fail(Errc::refused, "Catalog banks cannot be edited.");
    case db::EditOutcome::saved:
      break;
  }
  return Json{{"bank", std::move(*merged)}};
}

Reply delete_bank(const RouteContext& context, const Json& body) {
  // The password is taken out before anything else reads the body.
  Json request = body;
  Json password = Json::object();
  if (request.is_object()) {
    if (auto given = request.find("safetyPassword"); given != request.end()) {
      password["safetyPassword"] = std::move(*given);
      request.erase("safetyPassword");
    }
  }
  auto bank_id = require_field(request, "bankId");
  if (!bank_id) return bank_id.error();
  const std::string& id = *bank_id;
  db::PrivateDatabase& database = *context.state.database;

  // Deleting a bank deletes its templates, which the safety password guards
  // one by one; so a bank with templates asks for it too. A bank without any
  // goes at once, checked and removed under one hold so that a template
  // saved meanwhile is never removed unasked.
  auto removed = db::delete_bank_without_templates(database, id);
  if (!removed) return removed.error();
  if (*removed) return success_reply();

  auto account = db::read_host_account(database);
  if (!account) return account.error();
  auto checked = verify_safety_password(*account, std::move(password));
  if (!checked) return checked.error();
  if (auto cascade = db::delete_bank_cascade(database, id); !cascade) return cascade.error();
  return success_reply();
}

}  // namespace vellumo::api
