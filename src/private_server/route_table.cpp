// The Private host's route table, in registration order.
//
// Adding a route is one line here, in the table's order, with the helper for
// its kind (router.hpp) and who may call it (Access):
//   table.no_body(http::verb::get, "/api/app/banks", WORKSTATION, api::list_banks);
//   table.json(http::verb::post, "/api/app/banks", WORKSTATION, api::create_bank);
//   table.json({http::verb::post, http::verb::put}, "/api/app/chequebooks", WORKSTATION, api::save_chequebook);
//   table.query(http::verb::get, "/api/app/cheque-templates", WORKSTATION, api::read_bank_id_query, api::list_templates);
//   table.staged(http::verb::post, "/api/app/uploads/image", WORKSTATION, api::upload_image_route());
//   table.path_param(http::verb::get, "/assets/", OPEN, api::read_asset, ON_POOL);
// Bodies live in src/private_server/api/<resource>.cpp; include their header
// below. A body runs on the store's strand unless it reads or writes files
// or may derive a password (the safety password's check): those are ON_POOL
// (Runs, router.hpp); a GET that only reads is ON_READER (ONE_READ when it
// reads one record by its key), /health AT_ONCE.
// The router runs the declared
// guard (route_guard.hpp) before the body, so a body never calls one; every
// /api/app/ route is a WORKSTATION route. A body that throws is answered
// 500 "Private host task failed: …". Unknown paths answer 404, other methods
// on a known path 405; CORS, the Host check and the body readers apply to
// every route alike, so a body never repeats them.

#include "private_server/api/banks.hpp"
#include "private_server/api/cheque_templates.hpp"
#include "private_server/api/cheque_jobs.hpp"
#include "private_server/api/chequebooks.hpp"
#include "private_server/api/general_cheques.hpp"
#include "private_server/api/payees.hpp"
#include "private_server/api/template_overrides.hpp"
#include "private_server/api/catalog.hpp"
#include "private_server/api/company_profile.hpp"
#include "private_server/api/pairing.hpp"
#include "private_server/api/rules/record_size.hpp"
#include "private_server/api/uploads.hpp"
#include "private_server/health.hpp"
#include "private_server/router.hpp"

namespace vellumo::server {

namespace {

constexpr Access OPEN = Access::open;
constexpr Access HOST_MACHINE = Access::host_machine;
constexpr Access HOST_DEVICE = Access::host_device;
constexpr Access WORKSTATION = Access::workstation;
constexpr Runs ON_POOL = Runs::on_pool;
constexpr Runs ON_READER = Runs::on_reader;
constexpr Runs ONE_READ = Runs::one_read;
constexpr Runs AT_ONCE = Runs::at_once;

// Bodies stored as one record: one far over the store's cap is refused
// before it queues on the store (api/rules/record_size.hpp).
const BodyRules RECORD{Runs::on_store, MAX_BODY_BYTES, api::refuse_oversized_record};
const BodyRules RECORD_ON_POOL{Runs::on_pool, MAX_BODY_BYTES, api::refuse_oversized_record};
const BodyRules PROFILE{Runs::on_store, MAX_BODY_BYTES, [](const api::Json& body) {
                          return api::refuse_oversized_texts(body, {"companyAddress", "companyLogoUrl"});
                        }};
// A pairing request is a device id, three names and the code: anyone may
// send one, so it may hold no more than this.
const BodyRules PAIRING_BODY{Runs::on_store, 64 * 1024, nullptr};

}  // namespace

Router build_private_router(AppState state, const ExtraRoutes& extra) {
  auto table = std::make_shared<RouteTable>();
  using http::verb;
  table->no_body(verb::get, "/health", OPEN, handle_health, AT_ONCE);
  table->no_body(verb::get, "/api/private/health", OPEN, handle_health, AT_ONCE);
  table->json(verb::post, "/api/private/catalog-import", HOST_MACHINE, api::import_catalog);
  table->json(verb::post, "/api/private/pair", OPEN, api::pair_workstation, PAIRING_BODY);
  table->no_body(verb::get, "/api/private/pairing-code", HOST_DEVICE, api::pairing_code);
  table->no_body(verb::get, "/api/private/catalog-status", WORKSTATION, api::catalog_readiness, ON_READER);
  table->query(verb::get, "/api/private/catalog-asset", WORKSTATION, api::read_asset_key_query, api::lookup_catalog_asset,
               ON_READER);
  table->no_body(verb::get, "/api/app/validate", WORKSTATION, api::validate_workstation, ONE_READ);
  table->json(verb::put, "/api/app/account", WORKSTATION, api::update_company_profile, PROFILE);
  table->no_body(verb::get, "/api/app/banks", WORKSTATION, api::list_banks, ON_READER);
  table->json(verb::post, "/api/app/banks", WORKSTATION, api::create_bank, RECORD);
  table->json(verb::put, "/api/app/banks", WORKSTATION, api::update_bank);
  table->json(verb::delete_, "/api/app/banks", WORKSTATION, api::delete_bank, ON_POOL);
  table->query(verb::get, "/api/app/cheque-templates", WORKSTATION, api::read_bank_id_query, api::list_templates,
               ON_READER);
  table->json({verb::post, verb::put}, "/api/app/cheque-templates", WORKSTATION, api::save_template, RECORD_ON_POOL);
  table->json(verb::delete_, "/api/app/cheque-templates", WORKSTATION, api::delete_template, ON_POOL);
  table->no_body(verb::get, "/api/app/payees", WORKSTATION, api::list_payees, ON_READER);
  table->json(verb::post, "/api/app/payees", WORKSTATION, api::create_payee, RECORD);
  table->json(verb::put, "/api/app/payees", WORKSTATION, api::update_payee, RECORD);
  table->json(verb::delete_, "/api/app/payees", WORKSTATION, api::delete_payee);
  table->no_body(verb::get, "/api/app/chequebooks", WORKSTATION, api::list_chequebooks, ON_READER);
  table->json({verb::post, verb::put}, "/api/app/chequebooks", WORKSTATION, api::save_chequebook, RECORD);
  table->json(verb::delete_, "/api/app/chequebooks", WORKSTATION, api::delete_chequebook);
  table->query(verb::get, "/api/app/general-cheques", WORKSTATION, api::read_general_cheque_query,
               api::list_general_cheques, ON_READER);
  table->json({verb::post, verb::put}, "/api/app/general-cheques", WORKSTATION, api::save_general_cheque, RECORD);
  table->json(verb::delete_, "/api/app/general-cheques", WORKSTATION, api::delete_general_cheque);
  table->query(verb::get, "/api/app/cheque-jobs", WORKSTATION, api::read_cheque_job_query, api::list_cheque_jobs,
               ON_READER);
  table->json(verb::post, "/api/app/cheque-jobs", WORKSTATION, api::save_cheque_job, RECORD);
  table->json(verb::delete_, "/api/app/cheque-jobs", WORKSTATION, api::delete_cheque_job);
  table->no_body(verb::get, "/api/app/payment-vouchers", WORKSTATION, api::list_payment_vouchers, ON_READER);
  table->json(verb::post, "/api/app/payment-vouchers", WORKSTATION, api::save_payment_voucher, RECORD);
  table->query(verb::get, "/api/app/template-overrides", WORKSTATION, api::read_template_id_query,
               api::get_template_override, ON_READER);
  table->json(verb::put, "/api/app/template-overrides", WORKSTATION, api::save_template_override, RECORD);
  table->json(verb::delete_, "/api/app/template-overrides", WORKSTATION, api::delete_template_override);
  table->staged(verb::post, "/api/app/uploads/image", WORKSTATION, api::upload_image_route());
  table->json(verb::post, "/api/app/uploads/delete", WORKSTATION, api::delete_asset, ON_POOL);
  table->path_param(verb::get, "/assets/", OPEN, api::read_asset, ON_POOL);
  if (extra) extra(*table);
  return Router{std::move(table), std::move(state)};
}

}  // namespace vellumo::server
