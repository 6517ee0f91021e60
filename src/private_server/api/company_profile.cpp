/*
 * Answers the start-up probe and the profile update, both with the asking device's registration
 * under the host's current company fields. An update is written to the host's account first, and
 * the answer is then built from that same changed account. Address rewriting touches only the
 * answered copy, so request-dependent URLs are not stored by it.
 */
#include "private_server/api/company_profile.hpp"

#include <array>
#include <string_view>

#include "private_server/api/rules/asset_urls.hpp"
#include "private_server/database/resource_store.hpp"

namespace vellumo::api {

namespace {

constexpr std::array<std::string_view, 3> COMPANY_KEYS = {"companyAddress", "companyLogoUrl", "companyName"};
constexpr const char* NOT_SET_UP = "The Private host has not been set up yet.";

// Only texts are taken: a missing key, a null or a number leaves the stored value as it was.
void apply_profile_patch(Json& record, const Json& body) {
  if (auto address = body.find("companyAddress"); address != body.end() && address->is_string()) {
    record["companyAddress"] = *address;
  }
  // Removal wins over a new logo: {"removeCompanyLogo": true, "companyLogoUrl": "x"} stores an
  // empty text. A false flag falls through to the logo below.
  if (auto remove = body.find("removeCompanyLogo"); remove != body.end() && remove->is_boolean() && remove->get<bool>()) {
    record["companyLogoUrl"] = "";
    return;
  }
  if (auto logo = body.find("companyLogoUrl"); logo != body.end() && logo->is_string()) {
    record["companyLogoUrl"] = *logo;
  }
}

}  // namespace

void prepare_registration_answer(Json& registration, const std::optional<Json>& host_account, const Headers& headers) {
  // Without a host account the registration keeps its own company fields, and only its URLs are
  // rewritten.
  if (registration.is_object() && host_account && host_account->is_object()) {
    for (auto key : COMPANY_KEYS) {
      if (auto found = host_account->find(key); found != host_account->end()) {
        registration[std::string(key)] = *found;
      } else {
        registration.erase(std::string(key));
      }
    }
  }
  rewrite_asset_urls(registration, headers);
}

Reply validate_workstation(const RouteContext& context) {
  Json registration = context.device;

  auto account = db::read_host_account(*context.state.database);
  if (!account) return account.error();
  prepare_registration_answer(registration, *account, context.headers);
  return Json{{"registration", std::move(registration)}, {"valid", true}};
}

Reply update_company_profile(const RouteContext& context, const Json& body) {
  Json caller = context.device;

  if (!body.is_object() || !caller.is_object()) return fail(Errc::bad_input, "A JSON object is required.");
  apply_profile_patch(caller, body);

  auto account = db::read_host_account(*context.state.database);
  if (!account) return account.error();
  if (!*account) return fail(Errc::conflict, NOT_SET_UP);
  // A reference into account, not a copy: the patch below must also show in *account, which the
  // answer is built from.
  Json& host = **account;
  if (!host.is_object()) return fail(Errc::bad_input, "A JSON object is required.");
  // Only the company keys change: the host's device keys stay its own
  // whichever device sends the update, so the host still passes the guard.
  apply_profile_patch(host, body);
  if (auto written = db::write_host_account(*context.state.database, host); !written) {
    return written.error();
  }

  prepare_registration_answer(caller, *account, context.headers);
  return Json{{"registration", std::move(caller)}};
}

}  // namespace vellumo::api
