/*
 * Registers a workstation in exchange for the pairing code, and gives the host's page the current
 * code. The device id and the host's account are checked before the code is tried, so a request
 * failing there does not reach accept. The stored record starts as a copy of the host's account.
 */
#include "private_server/api/pairing.hpp"

#include <array>
#include <string>
#include <string_view>

#include "private_server/api/company_profile.hpp"
#include "private_server/api/rules/text_rules.hpp"
#include "private_server/api/rules/timestamps.hpp"
#include "private_server/database/resource_store.hpp"

namespace vellumo::api {

namespace {

constexpr std::array<std::string_view, 4> DEVICE_KEYS = {"deviceId", "deviceName", "platform", "appVersion"};
constexpr const char* NOT_SET_UP = "The Private host has not been set up yet.";

}  // namespace

Reply pair_workstation(const RouteContext& context, const Json& body) {
  auto device = require_field(body, "deviceId");
  if (!device) return device.error();
  const std::string& device_id = *device;

  auto account = db::read_host_account(*context.state.database);
  if (!account) return account.error();
  if (!*account) return fail(Errc::conflict, NOT_SET_UP);
  if (!(*account)->is_object()) return fail(Errc::bad_input, "A JSON object is required.");

  constexpr const char* INCORRECT = "The pairing code is incorrect.";
  if (!context.state.pairing) return Error{Errc::refused, INCORRECT, "pairing_code_invalid"};
  auto given = body.find("pairingCode");
  // A missing or non-text code goes to accept as a null pointer, so the outcome is still decided
  // there.
  const std::string* text = given != body.end() && given->is_string() ? &given->get_ref<const std::string&>() : nullptr;
  const auto answer = context.state.pairing->accept(context.peer, text);
  if (answer.outcome == PairingCode::Outcome::locked) {
    return Error{Errc::too_many,
                 "Too many wrong pairing codes. Try again in " + std::to_string(answer.wait_seconds) + " seconds."};
  }
  if (answer.outcome != PairingCode::Outcome::accepted) {
    return Error{Errc::refused, INCORRECT, "pairing_code_invalid"};
  }

  Json record = **account;
  // Only these keys are copied from the body; the pairing code and other fields it sends are not
  // stored.
  for (auto key : DEVICE_KEYS) {
    if (auto found = body.find(key); found != body.end()) record[std::string(key)] = *found;
  }
  const std::string now = now_timestamp();
  record["registeredAt"] = now;
  record["lastSeenAt"] = now;
  record["status"] = "active";
  // The verifier came along with the host's account and must go before the save and the answer, or
  // the workstation would receive it.
  record.erase("safetyPasswordVerifier");

  if (auto saved = db::save_resource(*context.state.database, "workstation", device_id, std::nullopt, record); !saved) {
    return saved.error();
  }
  // Done after the save, so URLs made for this request's address stay out of the stored record.
  prepare_registration_answer(record, *account, context.headers);
  return Json{{"registration", std::move(record)}};
}

Reply pairing_code(const RouteContext& context) {
  if (!context.state.pairing) return fail("The private database is not open.");
  return Json{{"code", context.state.pairing->current()}};
}

}  // namespace vellumo::api
