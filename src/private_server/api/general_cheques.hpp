#pragma once

// General cheques: GET (filtered, newest first, paged), POST/PUT and DELETE
// /api/app/general-cheques. The host checks only that a saved cheque names
// its chequebook; everything else is stored as the page sent it and read
// back by the list's filters.

#include "private_server/api/route_types.hpp"

namespace vellumo::api {

// Query: page, pageSize, search, payee, status, voucherNo, chequebookId,
// issueDateFrom/To, chequeDateFrom/To. Answers {cheques, filters, pagination}.
Reply list_general_cheques(const RouteContext& context, const QueryParams& query);
// POST and PUT alike: the body replaces the stored cheque whole; its
// chequebookId becomes the row's parent.
Reply save_general_cheque(const RouteContext& context, const Json& body);
// {"generalChequeId": text}; the chequebook is left alone.
Reply delete_general_cheque(const RouteContext& context, const Json& body);

}  // namespace vellumo::api
