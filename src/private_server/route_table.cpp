// The Private host's route table, in registration order.
//
// Adding a route is one line here, in the table's order, with the helper for
// its kind (router.hpp):
//   table.no_body(http::verb::get, "/api/app/banks", api::list_banks);
//   table.json(http::verb::post, "/api/app/banks", api::create_bank);
//   table.json({http::verb::post, http::verb::put}, "/api/app/chequebooks", api::save_chequebook);
//   table.query(http::verb::get, "/api/app/cheque-templates", api::list_templates);
//   table.staged(http::verb::post, "/api/app/uploads/image", api::upload_image_route());
//   table.path_param(http::verb::get, "/assets/", api::read_asset);
// Bodies live in src/private_server/api/<resource>.cpp and run on the
// blocking pool; include their header below. A body that throws is answered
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
#include "private_server/api/uploads.hpp"
#include "private_server/health.hpp"
#include "private_server/request_rules.hpp"
#include "private_server/router.hpp"

namespace vellumo::server {

Router build_private_router(AppState state, const ExtraRoutes& extra) {
  auto table = std::make_shared<RouteTable>();
  table->no_body(http::verb::get, "/health", handle_health);
  table->no_body(http::verb::get, "/api/private/health", handle_health);
  table->json(http::verb::post, "/api/private/catalog-import", api::catalog_import_route(is_allowed_origin));
  table->json(http::verb::post, "/api/private/pair", api::pair_workstation);
  table->no_body(http::verb::get, "/api/private/pairing-code", api::pairing_code);
  table->no_body(http::verb::get, "/api/private/catalog-status", api::catalog_readiness);
  table->query(http::verb::get, "/api/private/catalog-asset", api::lookup_catalog_asset);
  table->no_body(http::verb::get, "/api/app/validate", api::validate_workstation);
  table->json(http::verb::put, "/api/app/account", api::update_company_profile);
  table->no_body(http::verb::get, "/api/app/banks", api::list_banks);
  table->json(http::verb::post, "/api/app/banks", api::create_bank);
  table->json(http::verb::put, "/api/app/banks", api::update_bank);
  table->json(http::verb::delete_, "/api/app/banks", api::delete_bank);
  table->query(http::verb::get, "/api/app/cheque-templates", api::list_templates);
  table->json({http::verb::post, http::verb::put}, "/api/app/cheque-templates", api::save_template);
  table->json(http::verb::delete_, "/api/app/cheque-templates", api::delete_template);
  table->no_body(http::verb::get, "/api/app/payees", api::list_payees);
  table->json(http::verb::post, "/api/app/payees", api::create_payee);
  table->json(http::verb::put, "/api/app/payees", api::update_payee);
  table->json(http::verb::delete_, "/api/app/payees", api::delete_payee);
  table->no_body(http::verb::get, "/api/app/chequebooks", api::list_chequebooks);
  table->json({http::verb::post, http::verb::put}, "/api/app/chequebooks", api::save_chequebook);
  table->json(http::verb::delete_, "/api/app/chequebooks", api::delete_chequebook);
  table->query(http::verb::get, "/api/app/general-cheques", api::list_general_cheques);
  table->json({http::verb::post, http::verb::put}, "/api/app/general-cheques", api::save_general_cheque);
  table->json(http::verb::delete_, "/api/app/general-cheques", api::delete_general_cheque);
  table->query(http::verb::get, "/api/app/cheque-jobs", api::list_cheque_jobs);
  table->json(http::verb::post, "/api/app/cheque-jobs", api::save_cheque_job);
  table->json(http::verb::delete_, "/api/app/cheque-jobs", api::delete_cheque_job);
  table->no_body(http::verb::get, "/api/app/payment-vouchers", api::list_payment_vouchers);
  table->json(http::verb::post, "/api/app/payment-vouchers", api::save_payment_voucher);
  table->query(http::verb::get, "/api/app/template-overrides", api::get_template_override);
  table->json(http::verb::put, "/api/app/template-overrides", api::save_template_override);
  table->json(http::verb::delete_, "/api/app/template-overrides", api::delete_template_override);
  table->staged(http::verb::post, "/api/app/uploads/image", api::upload_image_route());
  table->json(http::verb::post, "/api/app/uploads/delete", api::delete_asset);
  table->path_param(http::verb::get, "/assets/", api::read_asset);
  if (extra) extra(*table);
  return Router{std::move(table), std::move(state)};
}

}  // namespace vellumo::server
