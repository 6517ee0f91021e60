#pragma once

// General cheques: GET (filtered, newest first, paged), POST/PUT and DELETE
// /api/app/general-cheques. The host checks only that a saved cheque names
// its chequebook; everything else is stored as the page sent it and read
// back by the list's filters.

#include "common/result.hpp"
#include "private_server/api/rules/list_query.hpp"
#include "private_server/api/rules/route_types.hpp"
#include "private_server/database/private_database.hpp"

namespace vellumo::api {

// Query: page, pageSize, search, payee, status, voucherNo, chequebookId,
// issueDateFrom/To, chequeDateFrom/To. Answers {cheques, filters, pagination}.
std::variant<ListQuery, Refusal> read_general_cheque_query(const QueryParams& params);
Reply list_general_cheques(const RouteContext& context, const ListQuery& query);
// The same for general cheques as prepare_cheque_job_list for jobs.
Status prepare_general_cheque_list(db::PrivateDatabase& database);

// POST and PUT alike: the body replaces the stored cheque whole; its
// chequebookId becomes the row's parent.
Reply save_general_cheque(const RouteContext& context, const Json& body);
// {"generalChequeId": text}; the chequebook is left alone.
Reply delete_general_cheque(const RouteContext& context, const Json& body);

}  // namespace vellumo::api
