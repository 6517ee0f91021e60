#pragma once

// Cheque jobs and payment vouchers. Both are opaque records to the host: it
// gives them an id and timestamps, and reads only the few keys the cheque-job
// list filters on. Routes: GET (filtered, paged), POST and DELETE
// /api/app/cheque-jobs; GET and POST /api/app/payment-vouchers.

#include <string_view>

#include "common/result.hpp"
#include "private_server/api/rules/list_query.hpp"
#include "private_server/api/rules/route_types.hpp"
#include "private_server/database/private_database.hpp"

namespace vellumo::api {

// Both saves: a text `jobId` that is not blank names the record to replace
// (it wins over any `id`); `jobId` itself is never stored. Answers {job}.
Reply save_job(const RouteContext& context, const Json& body, std::string_view resource_type);
Reply save_cheque_job(const RouteContext& context, const Json& body);
Reply save_payment_voucher(const RouteContext& context, const Json& body);

// Every saved voucher, most recently updated first: no filter, no paging.
Reply list_payment_vouchers(const RouteContext& context);

// Query: page, pageSize, search, bankId, createdDateFrom, createdDateTo.
// Answers {filters: {applied, options: {banks}}, jobs, pagination}.
std::variant<ListQuery, Refusal> read_cheque_job_query(const QueryParams& params);
Reply list_cheque_jobs(const RouteContext& context, const ListQuery& query);

// Reads every stored job into the list's summaries (kept by the store
// handle), so that the first list request after a start is answered from
// them. For a host that has just started; the list does it itself otherwise.
Status prepare_cheque_job_list(db::PrivateDatabase& database);

// {"jobId": text}.
Reply delete_cheque_job(const RouteContext& context, const Json& body);

}  // namespace vellumo::api
